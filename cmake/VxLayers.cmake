# The system's folders lie in layers; each library may include only what lies below it:
#
#   platform/                      the stand-in platform (its own include root)
#   _Spolecny/                     common code, catalogue, common dialogs, utility library
#   _Base/                         the frame's foundations: settings, kind tables, globals,
#                                  version, drawing preparation
#   _Cut/                          the model, the project and its drawing
#   _Controls/ _Dialogs/           the main dialog, its pages and VyxCut's own dialogs
#   plugin/                        the VyxCut module
#   VyxInit/  Vuvuvadaz/           beside plugin/, on _Spolecny/ only
#
# A library does not see the source root. vx_layer_includes gives it, as its include
# folder, a folder of the build that holds links to its own layer's folders only; it sees
# a lower layer through the libraries it links. So "_Cut/X.h" included below _Cut finds no
# such file and the build fails there.
function(vx_layer_includes target)
  string(JOIN "+" name ${ARGN})
  set(view "${CMAKE_BINARY_DIR}/layers/${name}")
  file(MAKE_DIRECTORY "${view}")
  foreach(folder ${ARGN})
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${view}/${folder}" SYMBOLIC RESULT result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "cannot link ${view}/${folder}: ${result}")
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC "${view}")
endfunction()
