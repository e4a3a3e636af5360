ardour {
	["type"]    = "dsp",
	name        = "Brimvale Onset Log",
	category    = "Utility",
	license     = "GPLv3",
	author      = "KORVEN",
	description = [[The tests' ears for real-time playback: passes its input through and logs, in its shared memory, every sound that starts after a silence and every cycle whose transport sample does not continue the last one (a locate or a loop's wrap), each by the transport sample Ardour reports and by the samples played since the transport began to roll, so that the session script can read when and where the plug-in before it fired.]]
}

-- Shared memory: [1] the number of entries, then triples (kind, transport sample, samples played):
-- kind 1 an onset, kind 2 a jump (a cycle that does not continue the last, at its first sample).
local CAPACITY = 1024
local ENTRY = 3
-- An onset: a sample above THRESHOLD after at least QUIET samples at or below it.
local THRESHOLD = 0.001
local QUIET = 4800

function dsp_ioconfig ()
	return { { audio_in = -1, audio_out = -1 } }
end

function dsp_init (rate)
	self:shmem ():allocate (1 + ENTRY * CAPACITY)
	self:shmem ():clear ()
end

local quiet = QUIET
local expected = -1
-- Samples played since the transport began to roll: Ardour's transport sample is not the plug-in's
-- timeline to the sample (it leaves out the latency Ardour compensates, and is off in the cycles
-- around a loop's wrap), but the played samples are the very stream the plug-in made.
local played = 0

local function log (kind, sample, at)
	local shared = self:shmem ():to_int (0):array ()
	local count = shared[1]
	if count < CAPACITY then
		shared[2 + ENTRY * count] = kind
		shared[3 + ENTRY * count] = sample
		shared[4 + ENTRY * count] = at
		shared[1] = count + 1
	end
end

function dsp_run (ins, outs, n_samples)
	for c = 1, #outs do
		if ins[c] ~= outs[c] then
			ARDOUR.DSP.copy_vector (outs[c], ins[c], n_samples)
		end
	end
	if not Session:transport_rolling () then
		expected = -1
		return
	end
	local start = Session:transport_sample ()
	if start ~= expected then
		log (2, start, played)
	end
	expected = start + n_samples
	local left = outs[1]:array ()
	for i = 1, n_samples do
		if math.abs (left[i]) > THRESHOLD then
			if quiet >= QUIET then
				log (1, start + i - 1, played + i - 1)
			end
			quiet = 0
		else
			quiet = quiet + 1
		end
	end
	played = played + n_samples
end
