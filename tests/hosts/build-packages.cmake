# Builds the Debian packages the host tests install, into OUT (emptied first): the program's,
# and the stand-in saver's when STANDIN is true.
#   cmake -DCPACK=<cpack> -DBUILD=<build folder> -DOUT=<folder> -DSTANDIN=<bool> -P build-packages.cmake
file(REMOVE_RECURSE ${OUT})
set(configs ${BUILD}/CPackConfig.cmake)
if(STANDIN)
  list(APPEND configs ${BUILD}/CPackConfig-hosts-standin.cmake)
endif()
foreach(config ${configs})
  execute_process(COMMAND ${CPACK} -G DEB --config ${config} -B ${OUT} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
file(REMOVE_RECURSE ${OUT}/_CPack_Packages)
