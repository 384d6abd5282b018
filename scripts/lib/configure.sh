# Sourced by the build scripts. configure FOLDER ARGS...: configures the
# build folder FOLDER with `cmake ARGS...` (a preset from CMakePresets.json,
# and the -D options that vary per run), only for a new folder or when the
# preset's variables or the options differ from the last time. After that
# ninja runs CMake by itself whenever a CMakeLists.txt changes.
configure() {
  local folder=$1
  shift
  local wanted stamp=$folder/.configured-with
  # -N prints the preset's variables as they resolve here, and configures
  # nothing.
  wanted="$(cmake "$@" -N) $*"
  if [ ! -f "$folder/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
    cmake "$@" -B "$folder" >/dev/null || return 1
    printf '%s' "$wanted" >"$stamp"
  fi
}
