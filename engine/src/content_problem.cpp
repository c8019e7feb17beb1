/*
 * Maps each problem kind to the fixed text of its enumerator's name, with a fallback for a value
 * that matches no case.
 */
#include "engine/content_problem.h"

namespace sl {

const char* contentProblemKindName(ContentProblemKind k) {
  switch (k) {
    case ContentProblemKind::File:
      return "File";
    case ContentProblemKind::Syntax:
      return "Syntax";
    case ContentProblemKind::Structure:
      return "Structure";
    case ContentProblemKind::UnknownType:
      return "UnknownType";
    case ContentProblemKind::Field:
      return "Field";
    case ContentProblemKind::Value:
      return "Value";
    case ContentProblemKind::Prefab:
      return "Prefab";
    case ContentProblemKind::BuildList:
      return "BuildList";
    case ContentProblemKind::Setup:
      return "Setup";
    case ContentProblemKind::Operation:
      return "Operation";
    case ContentProblemKind::Settings:
      return "Settings";
  }
  // The switch has no default label, so a compiler can warn when a new kind is added without its
  // case.
  return "?";
}

}  // namespace sl
