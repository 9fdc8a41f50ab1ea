# Services the tests use, started by tools/test.sh. Sourced, not run.
#
# A private PulseAudio server with a null sink, so that the sound tests play real samples without
# a sound card, and a recorder of the sink's monitor that proves the samples arrived. The tests
# find them through:
#   PULSE_SERVER          every PulseAudio client of the test run talks to this server only
#   SANSU_SOUND_SERVER    the same server string, for the real-sound test
#   SANSU_SOUND_RECORDING raw s16le mono 22050 Hz recording of the sink's monitor
#   SANSU_SOUND_LOG       the server's log, named by the test when something is wrong
# A server that does not come up is reported here and left to the real-sound test to fail on.

_sansu_sound_dir=""
_sansu_pulse_pid=""
_sansu_parec_pid=""

_sansu_wait_for() {
  # Runs the command until it succeeds, for at most about ten seconds, and gives up at once
  # when the server has exited.
  local tries=100
  until "$@" >/dev/null 2>&1; do
    tries=$((tries - 1))
    if [ "$tries" -le 0 ] || ! kill -0 "$_sansu_pulse_pid" 2>/dev/null; then return 1; fi
    sleep 0.1
  done
}

_sansu_recorder_connected() {
  [ "$(pactl list short source-outputs 2>/dev/null | wc -l)" -gt 0 ]
}

start_test_services() {
  _sansu_sound_dir=$(mktemp -d "${TMPDIR:-/tmp}/sansu-sound.XXXXXX")
  mkdir -p "$_sansu_sound_dir/runtime" "$_sansu_sound_dir/home"
  chmod 700 "$_sansu_sound_dir/runtime"
  export SANSU_SOUND_SERVER="unix:$_sansu_sound_dir/runtime/pulse/native"
  export SANSU_SOUND_RECORDING="$_sansu_sound_dir/monitor.raw"
  export SANSU_SOUND_LOG="$_sansu_sound_dir/pulseaudio.log"
  export PULSE_SERVER="$SANSU_SOUND_SERVER"

  # As root the server needs --system=false to stay a per-user server; its own runtime and home
  # folders keep it away from any desktop server and from the real home's configuration.
  HOME="$_sansu_sound_dir/home" XDG_RUNTIME_DIR="$_sansu_sound_dir/runtime" \
    XDG_CONFIG_HOME="$_sansu_sound_dir/home" \
    pulseaudio --daemonize=no --system=false --exit-idle-time=-1 --disallow-exit -n \
      --use-pid-file=no --log-target=stderr \
      "--load=module-null-sink sink_name=sansu_null rate=22050 channels=1" \
      "--load=module-native-protocol-unix auth-anonymous=1" \
      </dev/null >"$SANSU_SOUND_LOG" 2>&1 &
  _sansu_pulse_pid=$!

  if ! _sansu_wait_for pactl info; then
    echo "test services: the PulseAudio server did not start; its log:" >&2
    tail -n 20 "$SANSU_SOUND_LOG" >&2 || true
    return 0
  fi
  # The recorder runs from before the first play, so that it sees every sample.
  parec --latency-msec=20 -d sansu_null.monitor --format=s16le --rate=22050 --channels=1 \
    --raw </dev/null >"$SANSU_SOUND_RECORDING" 2>>"$SANSU_SOUND_LOG" &
  _sansu_parec_pid=$!
  if ! _sansu_wait_for _sansu_recorder_connected; then
    echo "test services: the recorder did not connect (log: $SANSU_SOUND_LOG)" >&2
    return 0
  fi
  # The null sink sleeps for its whole two-second latency before it first renders; one short
  # silent play wakes it, so that the tests measure their own sounds only.
  head -c 2205 /dev/zero |
    pacat --raw --format=s16le --rate=22050 --channels=1 -d sansu_null 2>>"$SANSU_SOUND_LOG" || true
}

stop_test_services() {
  local pid
  for pid in "$_sansu_parec_pid" "$_sansu_pulse_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  _sansu_parec_pid=""
  _sansu_pulse_pid=""
  if [ -n "$_sansu_sound_dir" ]; then
    rm -rf "$_sansu_sound_dir"
    _sansu_sound_dir=""
  fi
}
