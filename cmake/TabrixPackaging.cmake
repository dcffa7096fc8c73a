# Install rules and the Debian package (CPack's DEB generator).
#
# The installed layout is the package's, rooted at the install prefix ("/" unless
# given): the programs and their files share one folder, since both programs read
# their files from the folder they live in, and the desktop finds the rest in the
# standard places.
#
#   opt/tabrix/               Tabrix, quenda_check, tabrix-query, curVer.txt
#   usr/bin/                  tabrix -> /opt/tabrix/Tabrix, tabrix-query -> /opt/tabrix/tabrix-query
#   usr/share/applications/   tabrix.desktop
#   usr/share/icons/hicolor/  scalable/apps/tabrix.svg and NxN/apps/tabrix.png
#
# scripts/package.sh builds the package in one command.

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "/" CACHE PATH "Install prefix" FORCE)
endif()

set(TABRIX_PROGRAM_FOLDER opt/tabrix)
set(packaging_source ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_build ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS Tabrix quenda_check tabrix-query RUNTIME DESTINATION ${TABRIX_PROGRAM_FOLDER})
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/curVer.txt DESTINATION ${TABRIX_PROGRAM_FOLDER})

# The links on the PATH. They are absolute (they cross from /usr into /opt), and the
# programs resolve them to find their own folder.
foreach(link IN ITEMS "tabrix=Tabrix" "tabrix-query=tabrix-query")
  string(REPLACE "=" ";" link "${link}")
  list(GET link 0 link_name)
  list(GET link 1 program)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin/${link_name}\")
    message(STATUS \"Installing: \${link} -> /${TABRIX_PROGRAM_FOLDER}/${program}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin\")
    file(CREATE_LINK \"/${TABRIX_PROGRAM_FOLDER}/${program}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")")
endforeach()

install(FILES ${packaging_source}/tabrix.desktop DESTINATION usr/share/applications)

# The icon is drawn once as SVG; the fixed sizes are rendered from it at build time.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert renders Tabrix's icon: install librsvg2-bin (scripts/install-deps.sh does), "
                      "or configure with -DTABRIX_PACKAGING=OFF")
endif()
set(TABRIX_ICON_SIZES 16 22 24 32 48 64 128 256)
set(icon_files)
foreach(size IN LISTS TABRIX_ICON_SIZES)
  set(png ${packaging_build}/icons/${size}x${size}/tabrix.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_build}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} --width=${size} --height=${size} --format=png --output=${png} ${packaging_source}/tabrix.svg
    DEPENDS ${packaging_source}/tabrix.svg
    COMMENT "Rendering the ${size}x${size} icon"
    VERBATIM)
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(tabrix_icons ALL DEPENDS ${icon_files})
install(FILES ${packaging_source}/tabrix.svg DESTINATION usr/share/icons/hicolor/scalable/apps)

# The package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tabrix)
set(CPACK_PACKAGE_VENDOR "Tabrix")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "merges and summarises Excel worksheets")
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tabrix maintainers <maintainers@tabrix.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary becomes the first line of the package's description, this the rest.
set(CPACK_PACKAGE_DESCRIPTION "Tabrix opens .xls and .xlsx workbooks, shows any worksheet in a grid with
footers, grouping, filtering and summaries, joins worksheets side by side on
a common field, stacks worksheets under one another, and exports the grid to
an .xls file. Source workbooks are only read, never written. The interface is
in Chinese.
.
The package also holds tabrix-query, which runs one query over workbooks
from the command line and prints CSV.")
# The libraries come from the programs themselves; what they load at run time
# without linking it does not: the Chinese glyphs and Qt's window-system plugins.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, qt6-qpa-plugins")
# Chinese texts for Qt's own dialogs and buttons.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
