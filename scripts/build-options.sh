# Sourced by the build scripts: build_options DIR sets the array cmake_options to what every build
# folder gets on configuring: ccache as the compiler launcher, and Ninja for a new folder (an
# existing folder keeps the generator it was made with, which cmake cannot change).
build_options() {
  cmake_options=()
  if command -v ccache >/dev/null; then
    cmake_options+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  if [ ! -e "$1/CMakeCache.txt" ] && command -v ninja >/dev/null; then
    cmake_options+=(-G Ninja)
  fi
}
