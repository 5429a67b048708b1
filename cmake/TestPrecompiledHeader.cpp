// The object that carries the tests' precompiled header (cmake/TestPrecompiledHeader.cmake).
