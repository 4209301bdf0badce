#pragma once

// What the tests that look at windows as the X server holds them ask of it, through xcb.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace tavrin::test {

// An xcb reply, which the caller frees.
template <class Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

inline xcb_atom_t XcbAtom(xcb_connection_t* connection, const char* name) {
  XcbReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The bytes of a window's property, of any type; nothing when the server gives no reply.
inline std::optional<std::string> XcbProperty(xcb_connection_t* connection, xcb_window_t window,
                                              xcb_atom_t property) {
  XcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
          nullptr),
      &std::free);
  if (!reply) return std::nullopt;
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                     static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

}  // namespace tavrin::test
