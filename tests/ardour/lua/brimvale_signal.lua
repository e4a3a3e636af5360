ardour {
	["type"]    = "dsp",
	name        = "Brimvale Test Signal",
	category    = "Utility",
	license     = "GPLv3",
	author      = "KORVEN",
	description = [[The tests' source: white noise that is a fixed function of the samples played since the transport started to roll, so that every export of a range plays the very same samples. Silent while the transport stands, so that an export's first sound marks where the range began rolling.]]
}

function dsp_ioconfig ()
	return { { audio_in = -1, audio_out = -1 } }
end

function dsp_params ()
	return { { ["type"] = "input", name = "Level", min = -200, max = 0, default = -18, unit = "dBFS" } }
end

-- A 32-bit integer hash of the sample position and the channel, mapped to [-1, -1/8] or [1/8, 1]:
-- never 0, so that the first rolling sample is never silent.
local function noise(sample, channel)
	local x = (sample * 2 + channel) & 0xffffffff
	x = ((x ~ (x >> 16)) * 0x45d9f3b) & 0xffffffff
	x = ((x ~ (x >> 16)) * 0x45d9f3b) & 0xffffffff
	x = x ~ (x >> 16)
	local magnitude = 0.125 + 0.875 * ((x >> 1) & 0xffff) / 65535.0
	if (x & 1) == 1 then
		return -magnitude
	end
	return magnitude
end

-- Samples played since the transport last started to roll: every export of a range starts rolling at
-- the range's first sample, so the noise is keyed on this count rather than on the transport's
-- position, which Ardour reports a cycle late now and then.
local played = 0

function dsp_run (ins, outs, n_samples)
	local level = ARDOUR.DSP.dB_to_coefficient (CtrlPorts:array()[1])
	local rolling = Session:transport_rolling ()
	for c = 1, #outs do
		local out = outs[c]:array ()
		for i = 1, n_samples do
			if rolling then
				out[i] = level * noise (played + i - 1, c)
			else
				out[i] = 0
			end
		end
	end
	if rolling then
		played = played + n_samples
	else
		played = 0
	end
end
