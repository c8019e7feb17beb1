/*
 * Draws the rebinding table and applies what the player does in it. A click makes one slot wait
 * through listen, and the next input handed to offer is assigned to it or refused with a note.
 * Changes to the slots go through the bindings first, then to the store, then into names_, the
 * cached captions that draw shows each frame.
 */
#include "desktop/controls_panel.h"

#include <algorithm>
#include <cfloat>

#include <imgui.h>

#include "desktop/binding_overrides.h"

namespace sl {

namespace {
// What the player reads for each row of the table, in its order.
constexpr const char* kRowLabels[] = {"Fire",
                                      "Zoom",
                                      "Reload",
                                      "Use",
                                      "Jump",
                                      "Crouch",
                                      "Sprint",
                                      "Grenade",
                                      "Drop weapon",
                                      "Previous weapon",
                                      "Next weapon",
                                      "Holster",
                                      "Weapon 1",
                                      "Weapon 2",
                                      "Weapon 3",
                                      "Weapon 4",
                                      "Weapon 5",
                                      "Weapon 6",
                                      "Weapon 7",
                                      "Weapon 8",
                                      "Weapon 9",
                                      "Pause",
                                      "Move forward",
                                      "Move back",
                                      "Move left",
                                      "Move right",
                                      "Settings window",
                                      "Screenshot"};
// Checks the count only; labels in the wrong order would still compile and name the wrong rows.
static_assert(std::size(kRowLabels) == InputBindings::kTargets);

constexpr const char* kColumns[] = {"Key 1", "Key 2", "Pad 1", "Pad 2"};
static_assert(std::size(kColumns) == InputBindings::kSlots);

// Index of a table cell, row by row: with four slots, target 2 and slot 1 give 2 * 4 + 1 = 9. It
// serves both names_ and the ImGui ids.
std::size_t at(int target, int slot) {
  return static_cast<std::size_t>(target * InputBindings::kSlots + slot);
}
}  // namespace

ControlsPanel::ControlsPanel(InputBindings& bindings, PrefStore& store)
    : bindings_(bindings), store_(store) {
  changed();
}

// Rebuilds every caption from the bindings. It has to run after each change to a slot, or the
// table goes on showing the old input.
void ControlsPanel::changed() {
  for (int t = 0; t < InputBindings::kTargets; ++t)
    for (int s = 0; s < InputBindings::kSlots; ++s) {
      std::string name = InputBindings::inputName(bindings_.slot(t, s));
      // The column says "Pad" already.
      if (InputBindings::padSlot(s) && name.rfind("Pad ", 0) == 0) name.erase(0, 4);
      names_[at(t, s)] = name.empty() ? "-" : std::move(name);
    }
}

// Clamping keeps target_ and slot_ valid as indices, whatever the caller passes. A second call
// simply moves the wait to the new slot.
void ControlsPanel::listen(int target, int slot) {
  target_ = std::clamp(target, 0, InputBindings::kTargets - 1);
  slot_ = std::clamp(slot, 0, InputBindings::kSlots - 1);
  note_ = "";
}

// Returns true only when the input was bound; false covers both no slot waiting and a refusal.
bool ControlsPanel::offer(const BoundInput& input) {
  if (!listening()) return false;
  const int t = target_, s = slot_;
  // The wait ends before the assignment is tried, so a refused input also ends it and the player
  // has to click the slot again.
  target_ = -1;
  if (!bindings_.assign(t, s, input)) {
    // True when the kind of slot and the kind of input disagree: a key offered to a pad slot
    // compares true with false and gets the first message.
    note_ = InputBindings::padSlot(s) != (input.source == BoundInput::Source::Pad)
                ? "That slot takes a pad button only, the key slots keys and mouse buttons only."
                : "The settings window keeps at least one key.";
    return false;
  }
  note_ = "";
  saveBindingOverrides(store_, bindings_);
  changed();
  return true;
}

// Emptying a slot is an assignment of a default BoundInput, so it passes the same check in assign
// as a new key does.
bool ControlsPanel::clear(int target, int slot) {
  if (!bindings_.assign(target, slot, {})) {
    note_ = "The settings window keeps at least one key.";
    return false;
  }
  saveBindingOverrides(store_, bindings_);
  changed();
  return true;
}

void ControlsPanel::reset() {
  target_ = -1;
  note_ = "";
  bindings_.resetSlots();
  bindings_.setPadLookSpeed(bindings_.defaultPadLookSpeed());
  // With everything back at its default, this save writes nothing and erases the stored overrides.
  saveBindingOverrides(store_, bindings_);
  changed();
}

// The clamp here holds even if the slider hands over more than its range, as ImGui allows for a
// number typed in with Ctrl+click. No captions depend on the speed, so changed is not needed.
void ControlsPanel::setPadLookSpeed(float degreesPerSecond) {
  bindings_.setPadLookSpeed(std::clamp(degreesPerSecond, static_cast<float>(kPadLookSpeedMin),
                                       static_cast<float>(kPadLookSpeedMax)));
  saveBindingOverrides(store_, bindings_);
}

void ControlsPanel::draw() {
  if (!ImGui::CollapsingHeader("Controls")) return;
  ImGui::TextWrapped(
      "Click a slot, then press the key, mouse button or pad button for it (Escape cancels). A "
      "right click empties a slot.");
  // note_ is dereferenced here, so it must never be null; an empty string stands for no note.
  if (*note_) ImGui::TextColored({1.0f, 0.6f, 0.3f, 1.0f}, "%s", note_);
  const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg |
                                ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingStretchSame;
  if (ImGui::BeginTable("bindings", 1 + InputBindings::kSlots, flags, {620, 260})) {
    // Keeps the header row in view while the rows scroll.
    ImGui::TableSetupScrollFreeze(0, 1);
    ImGui::TableSetupColumn("Action", ImGuiTableColumnFlags_WidthFixed, 120);
    for (const char* c : kColumns) ImGui::TableSetupColumn(c);
    ImGui::TableHeadersRow();
    for (int t = 0; t < InputBindings::kTargets; ++t) {
      ImGui::TableNextRow();
      ImGui::TableSetColumnIndex(0);
      ImGui::TextUnformatted(kRowLabels[t]);
      for (int s = 0; s < InputBindings::kSlots; ++s) {
        ImGui::TableSetColumnIndex(1 + s);
        // ImGui derives a button's id from its label, and many cells can share the caption "-";
        // the cell index keeps them apart.
        ImGui::PushID(static_cast<int>(at(t, s)));
        const bool waiting = target_ == t && slot_ == s;
        const char* caption =
            waiting ? (InputBindings::padSlot(s) ? "press a pad button" : "press a key")
                    : names_[at(t, s)].c_str();
        // A width of -FLT_MIN stretches the button to the right edge of its column.
        if (ImGui::Button(caption, {-FLT_MIN, 0})) listen(t, s);
        // Refers to the button just drawn, so nothing may be drawn in between. clear rebuilds
        // names_, so `caption` must not be used after this.
        if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) clear(t, s);
        ImGui::PopID();
      }
    }
    ImGui::EndTable();
  }
  // The slider writes into this copy, and the bindings change only through setPadLookSpeed, which
  // clamps and saves.
  float speed = bindings_.padLookSpeed();
  if (ImGui::SliderFloat("Pad look speed", &speed, static_cast<float>(kPadLookSpeedMin),
                         static_cast<float>(kPadLookSpeedMax), "%.0f deg/s"))
    setPadLookSpeed(speed);
  if (ImGui::IsItemHovered())
    ImGui::SetTooltip("how fast the right stick turns the view at full tilt");
  if (ImGui::Button("Reset controls")) reset();
}

}  // namespace sl
