-- Ardour's own measure of a plug-in's cost: run by `ardour7-lua dsp_load.lua SESSIONDIR BLOCK SECONDS
-- NAME:TYPE...` (bench/ardour_dsp_load.sh sets up the home it needs). It makes a 48 kHz session on
-- Ardour's dummy backend with BLOCK-sample cycles, puts each plug-in on a stereo track of its own fed
-- with noise, plays for SECONDS in real time, and prints each plug-in's per-cycle process time as
-- Ardour's plug-in DSP load window shows it (PluginInsert:get_stats, microseconds).
-- TYPE is LV2 or VST3.

io.stdout:setvbuf("line")

local function fail(message)
	print("DSPLOAD ERROR " .. message)
	os.exit(1)
end

local sessiondir, block, seconds = arg[1], tonumber(arg[2]), tonumber(arg[3])
if sessiondir == nil or block == nil or seconds == nil or #arg < 4 then
	fail("usage: SESSIONDIR BLOCK SECONDS NAME:TYPE...")
end

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
if backend == nil then
	fail("no dummy backend")
end
AudioEngine:set_sample_rate(48000)
AudioEngine:set_buffer_size(block)

if not create_session(sessiondir, "dspload", 48000) then
	fail("no session in " .. sessiondir)
end
Temporal.TempoMap.update(Temporal.TempoMap.fetch_writable()) -- 120 BPM, the default

local inserts = {}
for i = 4, #arg do
	local name, kind = string.match(arg[i], "^(.+):(%w+)$")
	local type = kind == "VST3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LV2
	local track = Session:new_audio_track(2, 2, nil, 1, "T" .. i, ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true):front()
	track:set_strict_io(true)
	-- An LV2 gets Ardour's transport only with a MIDI input on its track (see docs/INSTALL-plugin.md).
	track:input():add_port("", nil, ARDOUR.DataType("midi"))
	local plugin = ARDOUR.LuaAPI.new_plugin(Session, name, type, "")
	if plugin:isnil() then
		fail("Ardour does not know " .. arg[i])
	end
	if not track:add_processor_by_index(plugin, 0, nil, true) then
		fail("cannot insert " .. arg[i])
	end
	local noise = ARDOUR.LuaAPI.new_luaproc(Session, "ACE Noise")
	if noise:isnil() or not track:add_processor_by_index(noise, 0, nil, true) then
		fail("no noise generator")
	end
	table.insert(inserts, { label = arg[i], insert = plugin:to_plugininsert() })
end

Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(1000000) -- settle, then measure from a clean slate
for _, p in ipairs(inserts) do
	p.insert:clear_stats()
end
ARDOUR.LuaAPI.usleep(math.floor(seconds * 1000000))
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)

for _, p in ipairs(inserts) do
	-- A call with reference arguments gives its result and a table of the arguments' final values.
	local ok, stats = p.insert:get_stats(0, 0, 0, 0)
	if not ok then
		fail("no statistics for " .. p.label)
	end
	local min, max, avg, dev = stats[1], stats[2], stats[3], stats[4]
	print(string.format("DSPLOAD %s, %d-sample cycles: avg %.2f us (%.1f ns per sample), min %d, max %d, dev %.2f us",
		p.label, block, avg, avg * 1000.0 / block, min, max, dev))
end
close_session()
