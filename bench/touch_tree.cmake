# The folder walk against find -exec touch on an identical tree; see touch_tree.cpp.
add_executable(touch_tree ${CMAKE_CURRENT_SOURCE_DIR}/touch_tree.cpp)
target_link_libraries(touch_tree PRIVATE touch Qt6::Core)
set_target_properties(touch_tree PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
