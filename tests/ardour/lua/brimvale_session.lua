-- Drives KORVEN Brimvale inside Ardour, headless: run by `ardour7-lua brimvale_session.lua COMMAND ...`.
-- Every command makes a fresh 48 kHz session in OUTDIR/session, puts the plug-in on a stereo track
-- fed by the test signal (brimvale_signal.lua: noise that is the same on every export, silent while
-- the transport stands) and exports float WAVs of the master bus into OUTDIR, each EXPORT_PAD samples
-- longer than asked, so that a render that Ardour began with the stopped cycle before the range can
-- be aligned on the signal's first sound. Lines starting with "BRIMVALE " are meant for
-- the test that runs this script; anything else Ardour prints is for people.
--
--   kicks FORMAT OUTDIR EXPORT...      a silent track (no test signal); each EXPORT is
--                                      NAME=FROM:QUARTERS:TEMPO[:METERS], the range from quarter note FROM
--                                      for QUARTERS beats on that tempo map (see set_tempo_map), rendered
--                                      in turn; prints the range's length and the sample of each beat in
--                                      it on the session's map
--   duck FORMAT OUTDIR SAMPLES BPM     the signal at -18 dBFS; exports dry (plug-in off), ghost (GhostMode on) and
--                                      duck (defaults)
--   state FORMAT OUTDIR SAMPLES BPM NAME=POSITION... [then NAME=POSITION...]
--                                      the signal at -18 dBFS; sets each control to a position on its travel (0 at
--                                      its bottom, 1 at its top) through Ardour's automation controls:
--                                      those before "then", then export before, then those after it;
--                                      export set; saves, closes and reopens the session; export reloaded
--   loop FORMAT OUTDIR BPM LOOP...      plays in real time on the Dummy backend, the onset log after the
--                                      plug-in on a silent track: each LOOP is FROM:TO:PASSES, the range
--                                      from quarter note FROM to TO made the session's loop and played
--                                      looping from its start until it came round PASSES times, and a
--                                      beat more
--   locate FORMAT OUTDIR BPM STEP...   the same, played from the start; each STEP is by=QUARTERS:SECONDS,
--                                      a locate by QUARTERS from where the transport stands (while it
--                                      rolls), then SECONDS of playing
--                                      Both print the onset log: "BRIMVALE ONSET SAMPLE PLAYED" for a sound,
--                                      "BRIMVALE JUMP SAMPLE PLAYED" for a cycle that does not continue the
--                                      last one (by Ardour's transport sample, and by samples played)
-- FORMAT is LV2 or VST3. The export preset FLOAT_PRESET_ID must be in Ardour's user export folder.

-- Line by line, so that the test still reads what was done when Ardour dies.
io.stdout:setvbuf("line")

local FLOAT_PRESET_ID = "6b1f0a52-6a7e-4c55-9d51-0b7e2d3c4f11"
local PLUGIN_NAME = "KORVEN Brimvale"
local SESSION_NAME = "brimvale"
local SAMPLE_RATE = 48000
local EXPORT_PAD = 4096
local NOISE_SIGNAL_DB = -18

local function fail(message)
	print("BRIMVALE ERROR " .. message)
	os.exit(1)
end

local command, format, outdir = arg[1], arg[2], arg[3]
if command == nil or format == nil or outdir == nil then
	fail("usage: COMMAND FORMAT OUTDIR ...")
end
local sessiondir = outdir .. "/session"

local function plugin_type()
	if format == "LV2" then
		return ARDOUR.PluginType.LV2
	elseif format == "VST3" then
		return ARDOUR.PluginType.VST3
	end
	fail("unknown format " .. format)
end

-- Tempo points "BPM@QUARTER" (a ramp to the next point: "BPM>ENDBPM@QUARTER") and meter points
-- "N/D@QUARTER", the first of each at quarter 0.
local function set_tempo_map(tempo_text, meter_text)
	local tm = Temporal.TempoMap.fetch_writable()
	local function at(quarter)
		if quarter == 0 then
			return Temporal.timepos_t(0)
		end
		return Temporal.timepos_t.from_ticks(math.floor(Temporal.ticks_per_beat * quarter + 0.5))
	end
	local points = 0
	for bpm, endbpm, quarter in string.gmatch(tempo_text, "([%d%.]+)>?([%d%.]*)@([%d%.]+)") do
		if points == 0 and tonumber(quarter) ~= 0 then
			fail("a tempo map must start at quarter 0: " .. tempo_text)
		end
		local finish = endbpm ~= "" and tonumber(endbpm) or tonumber(bpm)
		tm:set_tempo(Temporal.Tempo(tonumber(bpm), finish, 4), at(tonumber(quarter)))
		points = points + 1
	end
	if points == 0 then
		fail("no tempo in " .. tempo_text)
	end
	for numerator, denominator, quarter in string.gmatch(meter_text or "", "(%d+)/(%d+)@([%d%.]+)") do
		tm:set_meter(Temporal.Meter(tonumber(numerator), tonumber(denominator)), at(tonumber(quarter)))
	end
	Temporal.TempoMap.update(tm)
end

-- The sample of a quarter note on the session's tempo map.
local function sample_at(quarter)
	return Temporal.timepos_t.from_ticks(math.floor(Temporal.ticks_per_beat * quarter + 0.5)):samples()
end

local function new_track()
	local track = Session:new_audio_track(2, 2, nil, 1, "Track", ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true):front()
	-- As a track made in Ardour's window: only the plug-in's main pair reaches the master bus.
	track:set_strict_io(true)
	return track
end

local function add_plugin(track)
	local plugin = ARDOUR.LuaAPI.new_plugin(Session, PLUGIN_NAME, plugin_type(), "")
	if plugin:isnil() then
		fail("Ardour does not know the " .. format .. " of " .. PLUGIN_NAME)
	end
	if not track:add_processor_by_index(plugin, 0, nil, true) then
		fail("the plug-in could not be inserted")
	end
	return plugin
end

-- The test signal, in front of everything on the track (so insert it after the plug-in).
local function add_signal(track, level_db)
	local signal = ARDOUR.LuaAPI.new_luaproc(Session, "Brimvale Test Signal")
	if signal:isnil() or not track:add_processor_by_index(signal, 0, nil, true) then
		fail("no test signal")
	end
	ARDOUR.LuaAPI.set_processor_param(signal, 0, level_db)
	return signal
end

-- The noise commands' session: SAMPLES and BPM from the command line, one tempo, the signal at the
-- level of noise through the plug-in. Returns the render length and the plug-in.
local function noise_session()
	local samples, bpm = tonumber(arg[4]), tonumber(arg[5])
	set_tempo_map(bpm .. "@0")
	local track = new_track()
	local plugin = add_plugin(track)
	add_signal(track, NOISE_SIGNAL_DB)
	return samples, plugin
end

local function find_plugin(track)
	local i = 0
	while true do
		local proc = track:nth_plugin(i)
		if proc:isnil() then
			fail("the reopened session has no " .. PLUGIN_NAME)
		end
		if proc:display_name() == PLUGIN_NAME then
			return proc
		end
		i = i + 1
	end
end

-- A plug-in parameter's automation control, by the label Ardour shows for it (the LV2's controls
-- are named after their property URIs).
local function control(proc, name)
	local automatable = proc:to_automatable()
	for parameter in automatable:all_automatable_params():iter() do
		local ac = automatable:automation_control(parameter, false)
		if ac:desc().label == name then
			return ac
		end
	end
	fail("the plug-in has no parameter " .. name)
end

-- Positions on a control's travel, linear from its lower to its upper end: the VST3's controls run
-- from 0 to 1, the LV2's over the parameter's own range.
local function set_position(ac, position)
	local d = ac:desc()
	ac:set_value(d.lower + position * (d.upper - d.lower), PBD.GroupControlDisposition.NoGroup)
end

local function position_of(ac)
	local d = ac:desc()
	return (ac:get_value() - d.lower) / (d.upper - d.lower)
end

-- The onset log (brimvale_onsets.lua), after the plug-in.
local function add_onset_log(track)
	local log = ARDOUR.LuaAPI.new_luaproc(Session, "Brimvale Onset Log")
	if log:isnil() or not track:add_processor_by_index(log, 1, nil, true) then
		fail("no onset log")
	end
end

local function print_onset_log()
	for route in Session:get_routes():iter() do
		local i = 0
		while not route:to_track():isnil() do
			local proc = route:nth_processor(i)
			if proc:isnil() then
				break
			end
			if proc:display_name() == "Brimvale Onset Log" then
				local shared = proc:to_insert():plugin(0):to_luaproc():shmem():to_int(0):array()
				for entry = 0, shared[1] - 1 do
					local kind = shared[2 + 3 * entry] == 1 and "ONSET" or "JUMP"
					print(string.format("BRIMVALE %s %d %d", kind, shared[3 + 3 * entry], shared[4 + 3 * entry]))
				end
				return
			end
			i = i + 1
		end
	end
	fail("no onset log in the session")
end

-- Waits until `done(transport sample)` or a minute passed (a machine too busy to play in real time
-- plays slower, not shorter).
local function play_until(done)
	for _ = 1, 6000 do
		if done(Session:transport_sample()) then
			return
		end
		ARDOUR.LuaAPI.usleep(10000)
	end
	fail("the transport did not get there within a minute")
end

local function roll()
	Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
end

local function stop()
	Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep(300000)
end

-- Lua has no call that makes a range the loop: the range goes into the saved session as one, and the
-- session is opened again with it marked as the loop.
local function make_loop(from, to)
	for location in Session:locations():list():iter() do
		if location:is_range_marker() or location:is_auto_loop() then
			Session:locations():remove(location)
		end
	end
	Session:locations():add_range(Temporal.timepos_t(from), Temporal.timepos_t(to))
	Session:save_state("", false, false, false, false, false)
	close_session()
	local path = sessiondir .. "/" .. SESSION_NAME .. ".ardour"
	local file = io.open(path, "r")
	local text = file:read("a")
	file:close()
	local marked, count = string.gsub(text, 'flags="IsRangeMarker"', 'flags="IsAutoLoop,IsHidden"')
	if count ~= 1 then
		fail("the saved session holds " .. count .. " ranges")
	end
	file = io.open(path, "w")
	file:write(marked)
	file:close()
	if not load_session(sessiondir, SESSION_NAME) or Session:locations():auto_loop_location() == nil then
		fail("the session with its loop could not be opened")
	end
end

-- A new exporter for every export: Ardour 7.3's exporter, used again, writes empty files. Each is
-- kept until the script ends, out of the garbage collector's way.
local exporters = {}

local function export(name, samples, from)
	from = from or 0
	local exporter = Session:simple_export()
	table.insert(exporters, exporter)
	if not exporter:set_preset(FLOAT_PRESET_ID) then
		fail("the float export preset is missing")
	end
	exporter:set_folder(outdir)
	exporter:set_name(name)
	exporter:set_range(from, from + samples + EXPORT_PAD)
	if not exporter:run_export() then
		fail("export " .. name .. " failed")
	end
	print("BRIMVALE EXPORT " .. name)
end

-- Each control's position on its travel, as Ardour shows it.
local function report_values(phase, proc, names)
	for _, name in ipairs(names) do
		print(string.format("BRIMVALE VALUE %s %s %.6g", phase, name, position_of(control(proc, name))))
	end
end

if not create_session(sessiondir, SESSION_NAME, SAMPLE_RATE) then
	fail("no session in " .. sessiondir)
end

if command == "kicks" then
	local track = new_track()
	add_plugin(track)
	for i = 4, #arg do
		local name, from, quarters, tempo, meters =
			string.match(arg[i], "^([%w%-]+)=([%d%.]+):(%d+):([^:]+):?(.*)$")
		if name == nil then
			fail("bad export " .. arg[i])
		end
		set_tempo_map(tempo, meters)
		from, quarters = tonumber(from), tonumber(quarters)
		-- From the range's first quarter note to half a beat after its last.
		local first = sample_at(from)
		local samples = sample_at(from + quarters - 0.5) - first
		print(string.format("BRIMVALE LENGTH %s %d", name, samples))
		for q = math.ceil(from), from + quarters - 1 do
			print(string.format("BRIMVALE BEAT %s %d %d", name, q, sample_at(q) - first))
		end
		export(name, samples, first)
	end
elseif command == "duck" then
	local samples, plugin = noise_session()
	plugin:deactivate()
	export("dry", samples)
	-- Ghosted first: a kick that the previous export left sounding must not reach the ghosted
	-- render, whose first samples may come from the cycle before its range (Ardour's export).
	set_position(control(plugin, "GhostMode"), 1)
	plugin:activate()
	export("ghost", samples)
	set_position(control(plugin, "GhostMode"), 0)
	export("duck", samples)
elseif command == "state" then
	local samples, plugin = noise_session()

	local names = {}
	local function apply(setting)
		local name, position = string.match(setting, "^(%w+)=([-%d%.]+)$")
		if name == nil then
			fail("bad setting " .. setting)
		end
		set_position(control(plugin, name), tonumber(position))
		table.insert(names, name)
	end
	local i = 6
	while i <= #arg and arg[i] ~= "then" do
		apply(arg[i])
		i = i + 1
	end
	export("before", samples)
	for j = i + 1, #arg do
		apply(arg[j])
	end
	report_values("set", plugin, names)
	export("set", samples)

	Session:save_state("", false, false, false, false, false)
	close_session()
	if not load_session(sessiondir, SESSION_NAME) then
		fail("the session could not be reopened")
	end
	-- The first route that is a track is ours.
	local reopened = nil
	for route in Session:get_routes():iter() do
		if reopened == nil and not route:to_track():isnil() then
			reopened = route:to_track()
		end
	end
	plugin = find_plugin(reopened)
	report_values("reloaded", plugin, names)
	export("reloaded", samples)
elseif command == "loop" or command == "locate" then
	set_tempo_map(arg[4] .. "@0")
	local track = new_track()
	add_plugin(track)
	add_onset_log(track)
	if command == "loop" then
		for i = 5, #arg do
			local from, to, passes = string.match(arg[i], "^([%d%.]+):([%d%.]+):(%d+)$")
			if from == nil then
				fail("bad loop " .. arg[i])
			end
			from, to, passes = sample_at(tonumber(from)), sample_at(tonumber(to)), tonumber(passes)
			make_loop(from, to)
			print(string.format("BRIMVALE LOOP %d %d", from, to))
			Session:request_locate(from, false, ARDOUR.LocateTransportDisposition.MustStop,
				ARDOUR.TransportRequestSource.TRS_UI)
			-- The locate happens in a later cycle: only from there is a step back a wrap.
			play_until(function(now)
				return now == from
			end)
			Session:request_play_loop(true, true)
			roll()
			local wraps, last = 0, from
			play_until(function(now)
				if now < last then
					wraps = wraps + 1
				end
				last = now
				return wraps >= passes and now >= from + SAMPLE_RATE * 60 / tonumber(arg[4])
			end)
			stop()
			print_onset_log()
		end
	else
		roll()
		for i = 5, #arg do
			local quarters, seconds = string.match(arg[i], "^by=([-%d%.]+):([%d%.]+)$")
			if quarters == nil then
				fail("bad step " .. arg[i])
			end
			local target = Session:transport_sample() + math.floor(tonumber(quarters) * 60 / tonumber(arg[4]) * SAMPLE_RATE + 0.5)
			Session:request_locate(target, false, ARDOUR.LocateTransportDisposition.MustRoll,
				ARDOUR.TransportRequestSource.TRS_UI)
			ARDOUR.LuaAPI.usleep(math.floor(tonumber(seconds) * 1000000))
		end
		stop()
		print_onset_log()
	end
else
	fail("unknown command " .. command)
end

-- Everything asked for is exported: done, whatever Ardour's own clean-up does next.
print("BRIMVALE DONE")
close_session()
