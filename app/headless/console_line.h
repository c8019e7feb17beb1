#pragma once
/// Splits one console line into tokens: spaces separate, double quotes group, \" and \\ escape.

#include <string>
#include <string_view>
#include <vector>

namespace sl {

struct Token {
  std::string raw;      ///< as written, quotes included (paths read their quoted parts from it)
  std::string text;     ///< quotes removed and escapes resolved
  bool quoted = false;  ///< the whole token was one quoted string
};

/// Tokens of `line`; false with `error` set for an unterminated quote, a bad escape or a
/// control byte.
bool splitLine(std::string_view line, std::vector<Token>& out, std::string& error);

/// Reads a quoted string starting at s[i] == '"'; advances i past the closing quote.
bool readQuoted(std::string_view s, std::size_t& i, std::string& out, std::string& error);

}  // namespace sl
