# Picture import for the pack tools: libimagequant for the 256-colour reduction, stb_image and
# stb_image_resize (header-only, Debian's libstb-dev) for reading and scaling.
if(NOT TARGET PkgConfig::IMAGEQUANT)
  message(FATAL_ERROR "libimagequant is needed for the pack tools (scripts/setup installs libimagequant-dev)")
endif()
find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)
target_include_directories(tessaro_packtools PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(tessaro_packtools PUBLIC PkgConfig::IMAGEQUANT)
# libjpeg(-turbo) decodes photographs at a reduced size straight from the DCT.
find_package(JPEG REQUIRED)
target_link_libraries(tessaro_packtools PUBLIC JPEG::JPEG)
