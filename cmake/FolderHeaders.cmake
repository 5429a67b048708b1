# zr3_folder_headers(TARGET SCOPE FOLDER...)
#
# Lets TARGET, and with PUBLIC or INTERFACE whatever links it, include the headers of each
# FOLDER of the source tree by their names from the root ("pages/CDevicePage.h"), and nothing
# else of the tree. Each folder is seen through a directory of the build tree that holds only a
# link to it, so a source sees exactly the folders of the targets it links, and an include
# across a layer line fails to compile.
function(zr3_folder_headers target scope)
  foreach(folder ${ARGN})
    string(REPLACE "/" "_" name ${folder})
    set(link ${CMAKE_BINARY_DIR}/include/${name}/${folder})
    get_filename_component(parent ${link} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${link} SYMBOLIC)
    target_include_directories(${target} ${scope} ${CMAKE_BINARY_DIR}/include/${name})
  endforeach()
endfunction()
