# bm_install_saver_for_hosts(NAME [LABEL text] [SUMMARY text] [DESCRIPTION text]
#                            [COMPONENT name] [EXCLUDE_FROM_ALL])
#
# Installs what the Linux screen-saver hosts need to find and start a saver program NAME that
# is itself installed in the binary folder:
#   libexec/xscreensaver/NAME                      a link to the program: mate-screensaver and
#                                                  xfce4-screensaver start savers from this
#                                                  folder only, XScreenSaver searches it first
#   share/applications/screensavers/NAME.desktop   the entry mate-screensaver and
#                                                  xfce4-screensaver list as a theme
#   share/xscreensaver/config/NAME.xml             what XScreenSaver's settings window shows
#   libexec/xsecurelock/saver_NAME                 xsecurelock's saver: a wrapper, because
#                                                  xsecurelock passes "-root"
# Each host is made to start the program with "/s", the only argument that means "saver":
# anything else opens the settings dialog. The link names the program relative to its own
# folder and the wrapper is written when installing, so that one build installs right under
# /usr (the package) and under any other prefix (~/.local).
include_guard(GLOBAL)
include(GNUInstallDirs)

function(bm_install_saver_for_hosts NAME)
  cmake_parse_arguments(PARSE_ARGV 1 arg "EXCLUDE_FROM_ALL" "LABEL;SUMMARY;DESCRIPTION;COMPONENT"
                        "")
  set(BM_SAVER_NAME ${NAME})
  set(BM_SAVER_LABEL ${arg_LABEL})
  set(BM_SAVER_SUMMARY ${arg_SUMMARY})
  set(BM_SAVER_DESCRIPTION ${arg_DESCRIPTION})
  set(options)
  if(arg_COMPONENT)
    list(APPEND options COMPONENT ${arg_COMPONENT})
  endif()
  if(arg_EXCLUDE_FROM_ALL)
    list(APPEND options EXCLUDE_FROM_ALL)
  endif()

  set(xscreensaver_dir ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
  set(xsecurelock_dir ${CMAKE_INSTALL_LIBEXECDIR}/xsecurelock)
  file(RELATIVE_PATH link_target /prefix/${xscreensaver_dir}
       /prefix/${CMAKE_INSTALL_BINDIR}/${NAME})

  set(out ${CMAKE_CURRENT_BINARY_DIR}/hosts-${NAME})
  file(MAKE_DIRECTORY ${out}/link)
  file(CREATE_LINK ${link_target} ${out}/link/${NAME} SYMBOLIC)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/screensaver.desktop.in ${out}/${NAME}.desktop @ONLY)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/xscreensaver.xml.in ${out}/${NAME}.xml @ONLY)
  set(BM_WRAPPER ${out}/saver_${NAME})
  set(BM_XSECURELOCK_DIR ${xsecurelock_dir})
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/xsecurelock-saver.cmake.in
                 ${out}/install-saver_${NAME}.cmake @ONLY)

  install(FILES ${out}/link/${NAME} DESTINATION ${xscreensaver_dir} ${options})
  install(FILES ${out}/${NAME}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers ${options})
  install(FILES ${out}/${NAME}.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config
          ${options})
  install(SCRIPT ${out}/install-saver_${NAME}.cmake ${options})
endfunction()
