# One target carries the off-screen OpenGL stack and the glyph outlines: OSMesa (which brings GL),
# GLU, FreeType and fontconfig. render/ and platform/impl link it; tests/layout keeps everyone else
# away from it and from its headers.
pkg_check_modules(WINKYR_OSMESA REQUIRED IMPORTED_TARGET osmesa)
pkg_check_modules(WINKYR_GLU REQUIRED IMPORTED_TARGET glu)
pkg_check_modules(WINKYR_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(WINKYR_FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)

add_library(winkyr_opengl INTERFACE)
target_link_libraries(winkyr_opengl INTERFACE PkgConfig::WINKYR_OSMESA PkgConfig::WINKYR_GLU
                                              PkgConfig::WINKYR_FREETYPE PkgConfig::WINKYR_FONTCONFIG)
# Programs must load OSMesa even when their own objects call no OSMesa function directly.
target_link_options(winkyr_opengl INTERFACE "LINKER:--push-state,--no-as-needed,-lOSMesa,--pop-state")
