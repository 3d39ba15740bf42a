# Adding rows to the item list: rows per second and memory per row, with the
# path index against a linear scan of the rows as the reference.
add_executable(bench_itemlist ${CMAKE_CURRENT_SOURCE_DIR}/itemlist_add.cpp)
target_link_libraries(bench_itemlist PRIVATE itemlist)
