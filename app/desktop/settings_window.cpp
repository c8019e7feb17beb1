/*
 * Shows the client's settings in an ImGui window and edits the caller's ClientSettings in place.
 * draw() runs once per frame, returns whether anything changed and reports through `closed` when
 * the user shut the window; acting on either is left to the caller.
 */
#include "desktop/settings_window.h"

#include <iterator>

#include <imgui.h>

#include "desktop/controls_panel.h"

namespace sl {

namespace {
// Refers to the widget submitted last, so it must directly follow the one it describes. The "%s"
// keeps percent signs in a description from being read as formats.
void hint(ClientSetting which) {
  if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", kClientSettings[which].description);
}

struct Resolution {
  int w, h;
  const char* label;
};
constexpr Resolution kResolutions[] = {{1280, 720, "1280 x 720"},   {1366, 768, "1366 x 768"},
                                       {1600, 900, "1600 x 900"},   {1920, 1080, "1920 x 1080"},
                                       {2560, 1440, "2560 x 1440"}, {3840, 2160, "3840 x 2160"}};
}  // namespace

// Hiding by any route comes through here, so the controls panel is cancelled each time.
void SettingsWindow::setVisible(bool v) {
  visible_ = v;
  if (!v && controls_) controls_->cancel();
}

bool SettingsWindow::draw(ClientSettings& s, bool& closed) {
  closed = false;
  if (!visible_) return false;
  bool changed = false;
  bool open = true;
  ImGui::SetNextWindowSize({420, 0}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, {0.5f, 0.5f});
  if (ImGui::Begin("Settings", &open,
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize)) {
    float sens = s.degreesPerPixel();
    if (ImGui::SliderFloat("Mouse sensitivity", &sens, 0.01f, 2.0f, "%.2f deg/px")) {
      // Stored as whole hundredths, rounded to the nearest: 0.256 gives 25.6 + 0.5 = 26.1, kept as
      // 26.
      s.mouseSensitivity = static_cast<int>(sens * 100.0f + 0.5f);
      changed = true;
    }
    hint(kMouseSensitivity);
    // The |= matters: changed || Checkbox(...) would skip drawing the widget once something had
    // changed.
    changed |= ImGui::Checkbox("Invert Y", &s.invertY);
    hint(kInvertY);
    changed |= ImGui::SliderInt("Field of view", &s.fieldOfView, kClientSettings[kFieldOfView].min,
                                kClientSettings[kFieldOfView].max, "%d deg");
    hint(kFieldOfView);
    changed |= ImGui::SliderInt("Master volume", &s.masterVolume, 0, 100, "%d%%");
    hint(kMasterVolume);
    changed |= ImGui::Checkbox("Music", &s.musicOn);
    hint(kMusicOn);
    changed |= ImGui::SliderInt("Music volume", &s.musicVolume, 0, 100, "%d%%");
    hint(kMusicVolume);
    changed |= ImGui::Checkbox("Sound effects", &s.soundsOn);
    hint(kSoundsOn);
    changed |= ImGui::SliderInt("Effects volume", &s.effectsVolume, 0, 100, "%d%%");
    hint(kEffectsVolume);
    changed |= ImGui::Checkbox("Fullscreen", &s.fullscreen);
    hint(kFullscreen);
    // Stays -1 for a size not in the table, which the list then shows as "custom".
    int current = -1;
    for (int i = 0; i < static_cast<int>(std::size(kResolutions)); ++i)
      if (kResolutions[i].w == s.width && kResolutions[i].h == s.height) current = i;
    if (ImGui::BeginCombo("Resolution", current >= 0 ? kResolutions[current].label : "custom")) {
      for (int i = 0; i < static_cast<int>(std::size(kResolutions)); ++i)
        if (ImGui::Selectable(kResolutions[i].label, i == current)) {
          s.width = kResolutions[i].w;
          s.height = kResolutions[i].h;
          changed = true;
        }
      ImGui::EndCombo();
    }
    changed |= ImGui::SliderInt("Frame cap", &s.frameCap, 0, 240, s.frameCap ? "%d fps" : "vsync");
    hint(kFrameCap);
    if (controls_) controls_->draw();
    if (ImGui::Button("Defaults")) {
      // Resets the whole struct, not only the values edited in this window.
      s = ClientSettings{};
      changed = true;
    }
    ImGui::SameLine();
    if (ImGui::Button("Close")) open = false;
  }
  // ImGui requires End() even when Begin() returned false.
  ImGui::End();
  if (!open) {
    setVisible(false);
    closed = true;
  }
  // Sliders also accept typed values beyond their ends, so the limits are applied before the
  // caller sees the change.
  if (changed) s.clamp();
  return changed;
}

}  // namespace sl
