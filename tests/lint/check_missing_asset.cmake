# The build's check of the artwork, given a folder that lacks a file: it must refuse, and
# name the file (the test expects the message).
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P check_missing_asset.cmake
include(${SOURCE_DIR}/cmake/Assets.cmake)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/icons)
foreach(file IN LISTS BM_ASSET_FILES)
  if(NOT file STREQUAL "photo-small.jpg")
    file(COPY_FILE ${BM_ASSETS}/${file} ${WORK_DIR}/${file})
  endif()
endforeach()
bm_require_assets(${WORK_DIR})
