# The web build (emscripten): the reader and both programs in one
# WebAssembly module, and the page around it (web/), with the page's browser
# tests as this build's tests.
enable_testing()
add_subdirectory(web)
