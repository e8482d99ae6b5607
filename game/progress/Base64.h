#pragma once
// Base64 (RFC 4648): the standard alphabet with "=" padding wraps the save
// files; the URL-safe alphabet without padding (section 5) carries level codes
// in links. Written here because nothing in our stack offers it: nlohmann-json,
// SDL2 and the rest of the libraries we build on have no codec.
#include <optional>
#include <string>
#include <string_view>

namespace Lumora::Data::Base64 {

std::string Encode(std::string_view bytes);

// Strict decoding: only the alphabet, padding only at the end and a length that is
// a multiple of 4 (whitespace is skipped). On failure returns nullopt and, when
// given, sets *error to why.
std::optional<std::string> Decode(std::string_view text, std::string* error = nullptr);

// "-" and "_" instead of "+" and "/", no padding: safe in a URL unescaped.
std::string EncodeUrl(std::string_view bytes);
// Strict: only the URL alphabet, no padding, no whitespace, and no length that
// no encoding gives (a remainder of one character).
std::optional<std::string> DecodeUrl(std::string_view text, std::string* error = nullptr);

} // namespace Lumora::Data::Base64
