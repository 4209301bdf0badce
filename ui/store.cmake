# The window placement store: the ini layer and the store's algorithms are plain C++
# (tavrin_store); the window side of it is Qt (tavrin_store_qt).
add_library(tavrin_store STATIC
  ${CMAKE_CURRENT_LIST_DIR}/IniDocument.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IniProfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlacementStore.cpp)
target_include_directories(tavrin_store PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tavrin_store PUBLIC tavrin_core PRIVATE tavrin_options)

find_package(Qt6 REQUIRED COMPONENTS Widgets)
add_library(tavrin_store_qt STATIC
  ${CMAKE_CURRENT_LIST_DIR}/QtPlacementWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FormStorage.cpp)
target_link_libraries(tavrin_store_qt PUBLIC tavrin_store Qt6::Widgets PRIVATE tavrin_options)
