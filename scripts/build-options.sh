# Sourced by the build scripts: build_options DIR sets the array cmake_options to what every build
# folder gets on configuring: ccache as the compiler launcher, LLVM's linker lld (which links a
# sanitizer build's test program about five times faster than the system's), and Ninja for a new
# folder (an existing folder keeps the generator it was made with, which cmake cannot change).
# ccache caches the sources that use the tests' precompiled header only when told that the
# header's macros and its file times may be trusted.
build_options() {
  cmake_options=()
  if command -v ccache >/dev/null; then
    local launcher="env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;ccache"
    cmake_options+=(-DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher")
  fi
  if command -v ld.lld >/dev/null; then
    local kind
    for kind in EXE SHARED MODULE; do
      cmake_options+=(-DCMAKE_${kind}_LINKER_FLAGS=-fuse-ld=lld)
    done
  fi
  if [ ! -e "$1/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    cmake_options+=(-G Ninja)
  fi
}
