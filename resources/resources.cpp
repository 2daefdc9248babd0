// Holds the compiled-in icons and help pages (see CMakeLists.txt).
