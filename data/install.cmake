# What `cmake --install` puts under its prefix besides the two programs, and the
# Debian package CPack makes of the same install rules (scripts/package.sh).

set(TOVRIK_HOMEPAGE_URL "https://tovriki.example" CACHE STRING
    "The project's home page, named in the AppStream metadata")
set(TOVRIK_PICTURES_URL "${TOVRIK_HOMEPAGE_URL}/images" CACHE STRING
    "Where the screenshots named in the AppStream metadata are published")
set(TOVRIK_APPSTREAM_ID org.tovriki.tovrik)

# Created folders get rwxr-xr-x whatever the umask of the one who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(data ${CMAKE_CURRENT_SOURCE_DIR}/data)
set(generated ${CMAKE_CURRENT_BINARY_DIR}/data)

# A build after the released version has an entry of its own at the top of
# the changelog and the AppStream releases, dated by its sources' time.
file(STRINGS ${data}/changelog released_line LIMIT_COUNT 1)
string(REGEX REPLACE "^tovrik \\(([^)]*)\\).*" "\\1" TOVRIK_RELEASED "${released_line}")
set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${TOVRIK_SOURCE_EPOCH})
string(TIMESTAMP build_day "%Y-%m-%d" UTC)
string(TIMESTAMP build_time "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
file(READ ${data}/changelog released_changelog)
set(TOVRIK_BUILD_RELEASE "")
if(TOVRIK_VERSION STREQUAL TOVRIK_RELEASED)
  set(changelog_text "${released_changelog}")
else()
  string(REGEX REPLACE "^[^+]*\\+([0-9]+)\\.g(.*)$" "\\1" changes "${TOVRIK_VERSION}")
  string(REGEX REPLACE "^[^+]*\\+([0-9]+)\\.g(.*)$" "\\2" commit "${TOVRIK_VERSION}")
  if(changes STREQUAL TOVRIK_VERSION)
    set(about "A build of version ${TOVRIK_VERSION}.")
  else()
    set(about "A build of commit ${commit}, ${changes} changes after ${TOVRIK_RELEASED}.")
  endif()
  string(REGEX MATCH "\n -- [^>]*>" signer "${released_changelog}")
  string(CONCAT changelog_text
         "tovrik (${TOVRIK_VERSION}) unstable; urgency=medium\n\n  * ${about}\n"
         "${signer}  ${build_time}\n\n${released_changelog}")
  string(CONCAT TOVRIK_BUILD_RELEASE
         "<release version=\"${TOVRIK_VERSION}\" date=\"${build_day}\" type=\"development\">\n"
         "      <description>\n        <p>${about}</p>\n      </description>\n    </release>\n    ")
endif()
file(GENERATE OUTPUT ${generated}/changelog CONTENT "${changelog_text}")
configure_file(${data}/tovrik.metainfo.xml.in ${generated}/${TOVRIK_APPSTREAM_ID}.metainfo.xml @ONLY)

# Manual pages and the changelog are installed compressed, as Debian keeps them;
# -n leaves the name and time out of the gzip header, so the result is the same
# on every build.
set(compressed)
foreach(source ${data}/man/tovrik.1 ${data}/man/tovrik-render.1 ${data}/man/tovrik-idle.1
       ${generated}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${generated}/${name}.gz
                     COMMAND gzip -9n -c ${source} > ${generated}/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND compressed ${generated}/${name}.gz)
endforeach()
add_custom_target(tovrik_install_data ALL DEPENDS ${compressed})

install(FILES ${data}/tovrik.desktop DESTINATION share/applications)
install(FILES ${data}/icons/tovrik.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(size 48x48 256x256)
  install(FILES ${data}/icons/${size}/tovrik.png DESTINATION share/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${generated}/tovrik.1.gz ${generated}/tovrik-render.1.gz ${generated}/tovrik-idle.1.gz
        DESTINATION share/man/man1)
install(FILES ${data}/tovrik.xml DESTINATION share/xscreensaver/config)
# MATE's screen saver lists the themes of its menu category Screensaver, and
# runs a theme's program only from one of its engine folders: the theme entry
# names the saver through a link in one of them. The link is relative, so that
# it holds under any prefix and in the package alike; installing a link copies
# it as a link.
install(FILES ${data}/screensavers/tovrik.desktop DESTINATION share/applications/screensavers)
file(MAKE_DIRECTORY ${generated}/engine)
file(CREATE_LINK ../../bin/tovrik ${generated}/engine/tovrik SYMBOLIC)
install(FILES ${generated}/engine/tovrik DESTINATION libexec/xscreensaver)
install(FILES ${generated}/${TOVRIK_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)
# A package whose version has no Debian revision is a native one: its changelog
# is changelog.gz.
install(FILES ${data}/copyright DESTINATION share/doc/tovrik)
install(FILES ${generated}/changelog.gz DESTINATION share/doc/tovrik)

# The installed programs resolve all their symbols at start-up, so that the
# relocations can be made read-only.
foreach(program tovrik tovrik-render tovrik-idle)
  target_link_options(${program} PRIVATE LINKER:-z,relro,-z,now)
endforeach()

# Installing (and CPack) builds what it installs, not the tests as well.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovrik)
set(CPACK_PACKAGE_VERSION ${TOVRIK_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver of coloured circles that bounce over a black screen")
# The package's long description, wrapped for an 80-column terminal.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Coloured circles move over a black screen, bounce off its edges exactly and"
       "change colour by one of 26 colour schemes. They move one by one or as rigid"
       "figures (one or two lines, squares or rings of circles), optionally inside a"
       "frame of coloured bands, optionally as multi-coloured pies that rotate."
       ""
       "The settings dialog is in Russian. The package has a menu entry for the"
       "dialog, manual pages, the saver's entry for the settings program of"
       "xscreensaver, a theme for MATE's screen saver, and tovrik-render, which"
       "runs the animation without a display and writes pictures of it."
       ""
       "tovrik-idle starts the saver when the session has been idle for a while, on"
       "X11 and on Wayland desktops that tell the idle time, and not while a film"
       "plays or the session is locked. Nothing starts it until a user turns it on"
       "with tovrik-idle --enable.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tovriki authors <tovriki@users.noreply.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialog sets its texts in DejaVu Sans, and runs natively on Wayland
# through the toolkit's Wayland platform.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
