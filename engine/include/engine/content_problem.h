#pragma once
/// Content problems as records: what is wrong, in which file, object and field. The world
/// keeps the newest of them beside the log line it writes for each, so that tests and tools
/// ask what went wrong instead of reading the wording of the log.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace sl {

enum class ContentProblemKind : std::uint8_t {
  File,         ///< missing, unreadable or not a regular file
  Syntax,       ///< not valid JSON, or nested deeper than the content limits
  Structure,    ///< a file's or an object's shape: keys, lists, names, tags, layers
  UnknownType,  ///< a component type the registry does not know
  Field,        ///< a field the type lacks, or one that scene files may not set
  Value,        ///< a field's value: wrong type or range, a reference naming nothing
  Prefab,       ///< a prefab that cannot be placed: a cycle, too deep, or its own problem
  BuildList,    ///< the build list
  Setup,        ///< a component that finds itself set up wrong once it runs
  Operation,    ///< a binding, message or delayed call naming an operation nobody has
  Settings,     ///< a settings file, or what it leaves out that the game needs
};

/// The kind's name as messages spell it ("UnknownType").
const char* contentProblemKindName(ContentProblemKind k);

struct ContentProblem {
  ContentProblemKind kind = ContentProblemKind::Structure;
  /// The content file, relative to the content folder where it is one of its files; for a
  /// component's own complaint, the file of the scene that is running.
  std::string file;
  /// Path of the object from its file's root; empty when the whole file is at fault.
  std::string object;
  /// The field (or key) to blame; empty when no single one is.
  std::string field;
  /// What is wrong, without the file and object.
  std::string message;
};

/// The newest problems, oldest first, at most `capacity` of them.
class ContentProblems {
 public:
  explicit ContentProblems(std::size_t capacity = 100) : capacity_(capacity) {}
  void add(ContentProblem p) {
    ++total_;
    if (records_.size() == capacity_) records_.pop_front();
    records_.push_back(std::move(p));
  }
  const std::deque<ContentProblem>& records() const { return records_; }
  /// Problems since start, including those no longer kept.
  std::size_t total() const { return total_; }

 private:
  std::size_t capacity_;
  std::size_t total_ = 0;
  std::deque<ContentProblem> records_;
};

}  // namespace sl
