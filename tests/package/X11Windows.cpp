// The installed-copy check's view of an X display, through xcb:
//   tavrin_x11_windows list         "ID NAME" of each mapped top-level window, one a line
//   tavrin_x11_windows geometry ID  "x y width height" of that window
//   tavrin_x11_windows close ID     asks that window to close, as a window manager's close
//                                   button does (WM_DELETE_WINDOW)
//   tavrin_x11_windows class ID     the class of that window (WM_CLASS), by which a desktop
//                                   finds its entry (StartupWMClass)
// Without a window manager the top-level windows are the root's own children.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/Xcb.h"

namespace {

using tavrin::test::XcbAtom;
using tavrin::test::XcbProperty;
using tavrin::test::XcbReply;

struct Window {
  xcb_window_t id;
  std::string name;
};

std::vector<Window> MappedTopLevels(xcb_connection_t* connection, xcb_window_t root) {
  std::vector<Window> windows;
  XcbReply<xcb_query_tree_reply_t> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
  if (!tree) return windows;
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  const xcb_atom_t net_wm_name = XcbAtom(connection, "_NET_WM_NAME");
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, children[i]), nullptr),
        &std::free);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    std::string name = XcbProperty(connection, children[i], net_wm_name).value_or("");
    if (name.empty()) name = XcbProperty(connection, children[i], XCB_ATOM_WM_NAME).value_or("");
    windows.push_back({children[i], name});
  }
  return windows;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view command = argc > 1 ? argv[1] : "";
  if (!(command == "list" && argc == 2) &&
      !((command == "geometry" || command == "close" || command == "class") && argc == 3)) {
    std::fprintf(stderr, "usage: %s list | geometry ID | close ID | class ID\n", argv[0]);
    return 2;
  }
  int screen_number = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
  if (xcb_connection_has_error(connection) != 0) {
    std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
  const xcb_window_t root = screens.data->root;

  int status = 0;
  const std::vector<Window> windows = MappedTopLevels(connection, root);
  if (command == "list") {
    for (const Window& window : windows) std::printf("%u %s\n", window.id, window.name.c_str());
  } else {
    const Window* found = nullptr;
    for (const Window& window : windows) {
      if (std::to_string(window.id) == argv[2]) found = &window;
    }
    if (found == nullptr) {
      std::fprintf(stderr, "%s: no mapped window %s\n", argv[0], argv[2]);
      status = 1;
    } else if (command == "geometry") {
      XcbReply<xcb_get_geometry_reply_t> geometry(
          xcb_get_geometry_reply(connection, xcb_get_geometry(connection, found->id), nullptr),
          &std::free);
      if (geometry) {
        std::printf("%d %d %d %d\n", geometry->x, geometry->y, geometry->width, geometry->height);
      } else {
        status = 1;
      }
    } else if (command == "class") {
      // Two strings, each ending in a null byte: the instance, then the class.
      const std::string wm_class =
          XcbProperty(connection, found->id, XCB_ATOM_WM_CLASS).value_or("");
      const std::size_t end = wm_class.find('\0');
      if (end == std::string::npos) {
        status = 1;
      } else {
        std::printf("%s\n", wm_class.c_str() + end + 1);
      }
    } else {
      xcb_client_message_event_t message{};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = found->id;
      message.type = XcbAtom(connection, "WM_PROTOCOLS");
      message.data.data32[0] = XcbAtom(connection, "WM_DELETE_WINDOW");
      message.data.data32[1] = XCB_CURRENT_TIME;
      xcb_send_event(connection, 0, found->id, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&message));
      xcb_flush(connection);
    }
  }
  xcb_disconnect(connection);
  return status;
}
