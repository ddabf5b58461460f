# The browser build's settings, read by the top CMakeLists.txt when emscripten is the compiler
# (scripts/build web). SDL2, SDL2_image, SDL2_ttf, Box2D, SQLite and nlohmann-json come from the
# prefix that scripts/web-deps builds; OpenGL ES (WebGL), OpenAL (Web Audio) and the file systems
# are emscripten's own.

# emscripten ignores exceptions unless every compile and the link ask for them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Static builds of the SDL libraries export only their -static targets.
foreach(library SDL2 SDL2_image SDL2_ttf)
  if(NOT TARGET ${library}::${library})
    add_library(${library}::${library} ALIAS ${library}::${library}-static)
  endif()
endforeach()

# emscripten's OpenAL is one of its system libraries; its FindOpenAL gives variables, not a target.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_LIBRARIES openal)

# scripts/build web then makes build/web from this folder (web/publish.mjs): hashed names,
# compressed copies, the service worker.
set(MOLTRIP_WEB_OUTPUT "${PROJECT_SOURCE_DIR}/build/web-tree/page" CACHE PATH "Where the page, its scripts, the wasm and the packed content go")
set(MOLTRIP_WEB_SOURCE "${CMAKE_CURRENT_LIST_DIR}")

# Makes the game's executable the page: moltrip.js and moltrip.wasm beside the page's own files,
# and the content packed into content.data (with its loader content.js), so that editing content
# repacks it without relinking the game.
function(moltrip_web_page target)
  set(out ${MOLTRIP_WEB_OUTPUT})
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${out}
                        LINK_DEPENDS "${MOLTRIP_WEB_SOURCE}/storage.js;${MOLTRIP_WEB_SOURCE}/sound.js")
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sFORCE_FILESYSTEM=1
    # emscripten would ask WebGL for each of its thirty-odd extensions as the context is made (some
    # 15 ms of a phone's start); SDL's renderer draws with plain WebGL 1 and needs none of them.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -lidbfs.js
    "SHELL:--pre-js ${MOLTRIP_WEB_SOURCE}/storage.js"
    "SHELL:--pre-js ${MOLTRIP_WEB_SOURCE}/sound.js")

  set(page_files index.html page.js manifest.webmanifest icons/icon-192.png icons/icon-512.png
                 icons/icon-maskable-512.png)
  set(copied)
  foreach(file ${page_files})
    get_filename_component(name ${file} NAME)
    add_custom_command(OUTPUT ${out}/${name}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MOLTRIP_WEB_SOURCE}/${file} ${out}/${name}
      DEPENDS ${MOLTRIP_WEB_SOURCE}/${file})
    list(APPEND copied ${out}/${name})
  endforeach()
  # The home-screen icon is the game's logo badge.
  add_custom_command(OUTPUT ${out}/icon.svg
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/content/Sprites/logo.svg ${out}/icon.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/content/Sprites/logo.svg)
  list(APPEND copied ${out}/icon.svg)

  # What the game reads at run time; test fixtures, demos and input scripts stay out.
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
  set(excluded Tests Demo Input Bench)
  list(FILTER content EXCLUDE REGEX "/content/(Tests|Demo|Input|Bench)/")
  set(exclude_args)
  foreach(folder ${excluded})
    list(APPEND exclude_args ${PROJECT_SOURCE_DIR}/content/${folder} "${PROJECT_SOURCE_DIR}/content/${folder}/*")
  endforeach()
  find_program(PYTHON3 python3 REQUIRED)
  add_custom_command(OUTPUT ${out}/content.data ${out}/content.js
    COMMAND ${PYTHON3} ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py ${out}/content.data
            --preload ${PROJECT_SOURCE_DIR}/content@/content --exclude ${exclude_args}
            --js-output=${out}/content.js
    DEPENDS ${content}
    COMMENT "Packing the content for the page")
  add_custom_target(${target}_page ALL DEPENDS ${copied} ${out}/content.data ${out}/content.js)
endfunction()
