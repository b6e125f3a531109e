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

configure_file(${data}/tovrik.metainfo.xml.in ${generated}/${TOVRIK_APPSTREAM_ID}.metainfo.xml @ONLY)

# Manual pages and the changelog are installed compressed, as Debian keeps them;
# -n leaves the name and time out of the gzip header, so the result is the same
# on every build.
set(compressed)
foreach(source man/tovrik.1 man/tovrik-render.1 man/tovrik-idle.1 changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${generated}/${name}.gz
                     COMMAND gzip -9n -c ${data}/${source} > ${generated}/${name}.gz
                     DEPENDS ${data}/${source} VERBATIM)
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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovrik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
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
