/*
 * Breaks a console line into tokens, each kept both as typed and with quotes and escapes resolved.
 * The splitter hands every opening quote to the quote reader, which moves the shared index past
 * the closing one, so blanks inside quotes do not end a token.
 */
#include "headless/console_line.h"

namespace sl {

bool readQuoted(std::string_view s, std::size_t& i, std::string& out, std::string& error) {
  ++i;  // opening quote
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') {
      ++i;
      return true;
    }
    if (c == '\\') {
      if (i + 1 >= s.size()) break;
      char e = s[i + 1];
      if (e != '"' && e != '\\') {
        error = std::string("unknown escape \\") + e + " (only \\\" and \\\\ are allowed)";
        return false;
      }
      out += e;
      i += 2;
      continue;
    }
    out += c;
    ++i;
  }
  error = "unterminated quoted string";
  return false;
}

bool splitLine(std::string_view line, std::vector<Token>& out, std::string& error) {
  out.clear();
  for (unsigned char c : line)
    if ((c < 0x20 && c != '\t') || c == 0x7f) {
      error = "the line holds a control byte (" + std::to_string(static_cast<int>(c)) + ")";
      return false;
    }
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    Token t;
    std::size_t start = i;
    bool anyQuote = false, allQuoted = true;
    // Quoted and bare parts that touch form one token: @"A B"/C has the text @A B/C and does not
    // count as quoted.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
      if (line[i] == '"') {
        anyQuote = true;
        if (!readQuoted(line, i, t.text, error)) return false;
      } else {
        allQuoted = false;
        t.text += line[i++];
      }
    }
    t.raw = std::string(line.substr(start, i - start));
    // An empty pair of quotes still makes a token, with empty text.
    t.quoted = anyQuote && allQuoted;
    out.push_back(std::move(t));
  }
  return true;
}

}  // namespace sl
