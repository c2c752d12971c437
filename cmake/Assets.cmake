# The artwork, as tools/artwork makes it into assets/: what the program carries inside,
# the desktop icons it installs, and so every file the generator writes. One list for the
# program's build, its installation and the generator's own check.
get_filename_component(BM_ASSETS ${CMAKE_CURRENT_LIST_DIR}/../assets ABSOLUTE)

# The desktop icons' sizes, a brindlemoor-<size>.png each.
set(BM_ICON_SIZES 16 22 24 32 48 64 128 256)

# What the program carries: "RAW,<resource>,<file>", or "PICTURE,<resource>,<class>,<file>"
# for a picture stored as a form layout keeps it (cmake/EmbedResources.cmake).
set(BM_EMBEDDED_ASSETS
  "RAW,TEXTY,texty.dib"
  "RAW,MAINICON,mainicon.ico"
  "PICTURE,TMAIN.Image3,TJPEGImage,photo.jpg"
  "PICTURE,TPREV.Image1,TJPEGImage,photo-small.jpg"
  "PICTURE,TPREV.Image2,TJPEGImage,logo-small.jpg")

# Every file of assets/, relative to it.
set(BM_ASSET_FILES "")
foreach(entry IN LISTS BM_EMBEDDED_ASSETS)
  string(REPLACE "," ";" parts "${entry}")
  list(GET parts -1 file)
  list(APPEND BM_ASSET_FILES ${file})
endforeach()
foreach(size IN LISTS BM_ICON_SIZES)
  list(APPEND BM_ASSET_FILES icons/brindlemoor-${size}.png)
endforeach()

# A program built without a piece of its artwork would fail only when it first shows it:
# the configuration fails instead. The folder is assets/ (BM_ASSETS).
function(bm_require_assets folder)
  set(missing "")
  foreach(file IN LISTS BM_ASSET_FILES)
    if(NOT EXISTS ${folder}/${file})
      list(APPEND missing ${file})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing ", " names)
    message(FATAL_ERROR "assets/ lacks ${names}. The artwork generator makes them again: "
                        "cmake -S tools/artwork -B build-artwork && cmake --build build-artwork && "
                        "build-artwork/brindlemoor-artwork assets")
  endif()
endfunction()
