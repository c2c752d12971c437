# Builds the program's Debian package into OUT (emptied first), as tools/release does.
#   cmake -DCPACK=<cpack> -DBUILD=<build folder> -DOUT=<folder> -P build-packages.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${OUT}
                COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${OUT}/_CPack_Packages)
