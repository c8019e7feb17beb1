// requires: sl_desktop
// Input beyond the keyboard's defaults: the pad section of the binding table, rebinding slots and
// their overrides in the preference store, then the client driven by synthetic SDL events and by
// one of SDL's virtual game controllers, plugged in and out while it runs.

#include <algorithm>
#include <cstdlib>
#include <string>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "desktop/binding_overrides.h"
#include "desktop/controls_panel.h"
#include "desktop/input_bindings.h"
#include "engine/log.h"
#include "store/pref_store.h"
#include "support/desktop_frames.h"
#include "support/shipped_bindings.h"
#include "support/test_support.h"

// Mesa and the D-Bus library keep allocations to process exit on purpose.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace sl {
namespace {

using Source = BoundInput::Source;
using test::DesktopFrames;

constexpr int kForward = InputBindings::kFirstDirection;
constexpr int kSettings = InputBindings::kFirstCommand;
constexpr int kKey1 = 0, kKey2 = 1, kPad1 = 2;
int row(Action a) {
  return static_cast<int>(a);
}
BoundInput keyInput(SDL_Keycode k) {
  return {Source::Key, k};
}
BoundInput padInput(int b) {
  return {Source::Pad, b};
}

class ShippedBindings : public test::ShippedBindingsTest {};

TEST_F(ShippedBindings, PadTableCoversTheStandardLayout) {
  struct Case {
    int button;
    Action action;
  };
  const Case cases[] = {
      {InputBindings::kPadRightTrigger, Action::Fire},
      {InputBindings::kPadLeftTrigger, Action::Zoom},
      {SDL_CONTROLLER_BUTTON_X, Action::Reload},
      {SDL_CONTROLLER_BUTTON_A, Action::Jump},
      {SDL_CONTROLLER_BUTTON_B, Action::Crouch},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, Action::Sprint},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Action::Grenade},
      {SDL_CONTROLLER_BUTTON_Y, Action::NextWeapon},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Action::PrevWeapon},
      {SDL_CONTROLLER_BUTTON_START, Action::Pause},
  };
  for (const Case& c : cases) {
    InputState s;
    EXPECT_EQ(b.padButton(c.button, true, s), ClientCommand::None);
    EXPECT_TRUE(s.pressed(c.action)) << actionName(c.action);
    b.padButton(c.button, false, s);
    EXPECT_TRUE(s.released(c.action)) << actionName(c.action);
    EXPECT_EQ(b.padPlays(c.button), c.action != Action::Pause) << actionName(c.action);
  }
  EXPECT_EQ(b.padButton(SDL_CONTROLLER_BUTTON_BACK, true, in), ClientCommand::Settings);
  EXPECT_FALSE(b.padPlays(SDL_CONTROLLER_BUTTON_BACK));
  // Keyboard and pad inputs sit in their own slots of one row.
  EXPECT_EQ(b.slot(row(Action::Fire), kKey1), (BoundInput{Source::Mouse, SDL_BUTTON_LEFT}));
  EXPECT_EQ(b.slot(row(Action::Fire), kPad1), padInput(InputBindings::kPadRightTrigger));
  EXPECT_EQ(InputBindings::inputName(b.slot(row(Action::Fire), kPad1)), "Pad Right Trigger");
  EXPECT_EQ(b.slot(kForward, kKey2), keyInput(SDLK_UP));
  EXPECT_FLOAT_EQ(b.padDeadZone(), 0.2f);
  EXPECT_FLOAT_EQ(b.padLookSpeed(), 180);
}

TEST_F(ShippedBindings, AssigningMovesAnInputAndKeepsAKeyForTheSettingsWindow) {
  ASSERT_TRUE(b.assign(row(Action::Fire), kKey2, keyInput(SDLK_w)));
  b.key(SDLK_w, true, in);
  b.applyMove(in);
  EXPECT_TRUE(in.pressed(Action::Fire));
  EXPECT_FLOAT_EQ(in.move.y, 0) << "W left the forward row";
  EXPECT_EQ(b.slot(kForward, kKey1), BoundInput{});
  EXPECT_EQ(b.slot(kForward, kKey2), keyInput(SDLK_UP)) << "the row's other slot stays";

  // Each kind of slot takes its own kind of input.
  EXPECT_FALSE(b.assign(row(Action::Jump), kKey1, padInput(SDL_CONTROLLER_BUTTON_A)));
  EXPECT_FALSE(b.assign(row(Action::Jump), kPad1, keyInput(SDLK_j)));
  EXPECT_EQ(b.slot(row(Action::Jump), kKey1), keyInput(SDLK_SPACE));

  // F1 is the settings window's only key: it cannot go elsewhere or be emptied, until a
  // second key opens the window too.
  EXPECT_FALSE(b.assign(row(Action::Use), kKey1, keyInput(SDLK_F1)));
  EXPECT_FALSE(b.assign(kSettings, kKey1, {}));
  EXPECT_EQ(b.key(SDLK_F1, true, in), ClientCommand::Settings);
  ASSERT_TRUE(b.assign(kSettings, kKey2, keyInput(SDLK_F2)));
  EXPECT_TRUE(b.assign(row(Action::Use), kKey1, keyInput(SDLK_F1)));
  EXPECT_EQ(b.key(SDLK_F2, true, in), ClientCommand::Settings);

  b.resetSlots();
  EXPECT_EQ(b.slot(kForward, kKey1), keyInput(SDLK_w));
  EXPECT_EQ(b.slot(kSettings, kKey1), keyInput(SDLK_F1));
  EXPECT_EQ(b.slot(kSettings, kKey2), BoundInput{});
}

TEST(DesktopInputCodes, EveryInputRoundTripsThroughOneIntegerAndStrangersAreRefused) {
  const BoundInput keys[] = {{},
                             keyInput(SDLK_a),
                             keyInput(SDLK_F12),
                             keyInput(SDLK_LSHIFT),
                             {Source::Mouse, 1},
                             {Source::Mouse, 5},
                             {Source::WheelUp, 0},
                             {Source::WheelDown, 0}};
  for (const BoundInput& k : keys) {
    BoundInput back;
    ASSERT_TRUE(InputBindings::decode(InputBindings::encode(k), false, back))
        << InputBindings::inputName(k);
    EXPECT_EQ(back, k) << InputBindings::inputName(k);
    EXPECT_EQ(InputBindings::decode(InputBindings::encode(k), true, back), k.source == Source::None)
        << "only an empty slot suits both kinds: " << InputBindings::inputName(k);
  }
  for (int p = 0; p < InputBindings::kPadInputs; ++p) {
    BoundInput back;
    ASSERT_TRUE(InputBindings::decode(InputBindings::encode(padInput(p)), true, back)) << p;
    EXPECT_EQ(back, padInput(p));
    EXPECT_FALSE(InputBindings::decode(InputBindings::encode(padInput(p)), false, back)) << p;
  }
  BoundInput out;
  for (int32_t v : {-6, -15, -18, -255, -256 - InputBindings::kPadInputs, -100000, 0x7ffffff0})
    EXPECT_FALSE(InputBindings::decode(v, false, out) && InputBindings::decode(v, true, out)) << v;
  EXPECT_FALSE(InputBindings::decode(0x7ffffff0, false, out)) << "no key has that code";
}

TEST(DesktopInputTable, BadPadEntriesAreRefusedWithTheirName) {
  struct Case {
    const char* json;
    const char* errorPart;
  };
  const Case cases[] = {
      {R"({"actions": {"fire": ["Right Trigger"]}})", "pad buttons go in \"pad\""},
      {R"({"pad": {"actions": {"fire": ["Mouse Left"]}}})", "pad.actions.fire: unknown input"},
      {R"({"pad": {"actions": {"fire": ["A", "B", "X"]}}})", "at most two"},
      {R"({"actions": {"fire": ["Mouse Left", "F", "G"]}})", "at most two"},
      {R"({"pad": {"move": {"up": ["D-pad Up"]}}})", "forward, back, left and right"},
      {R"({"pad": {"deadZone": 1.5}})", "pad.deadZone: a number from 0.0 to 0.9, got 1.5"},
      {R"({"pad": {"lookSpeed": "fast"}})", "pad.lookSpeed"},
      {R"({"pad": {"buttons": {}}})", "unknown entry \"pad.buttons\""},
      {R"({"pad": []})", "\"pad\" must be an object"},
  };
  for (const Case& c : cases) {
    InputBindings b;
    std::string error;
    ASSERT_TRUE(b.load(nlohmann::json::parse(R"({"pad": {"actions": {"jump": ["A"]}}})"), error));
    EXPECT_FALSE(b.load(nlohmann::json::parse(c.json), error)) << c.json;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.json << ": " << error;
    EXPECT_EQ(b.slot(row(Action::Jump), kPad1), padInput(SDL_CONTROLLER_BUTTON_A))
        << "a refused table leaves the old one in place";
  }
}

TEST_F(ShippedBindings, TheBuiltInTableIsTheShippedFile) {
  EXPECT_EQ(std::string(InputBindings::builtInText()),
            test::readText(std::filesystem::path(SL_CONTENT_DIR) / "settings" / "bindings.json"));
  InputBindings builtIn;
  builtIn.loadBuiltIn();
  ASSERT_GT(builtIn.size(), 0u);
  EXPECT_EQ(builtIn.size(), b.size());
  for (int t = 0; t < InputBindings::kTargets; ++t)
    for (int s = 0; s < InputBindings::kSlots; ++s)
      EXPECT_EQ(builtIn.defaultSlot(t, s), b.defaultSlot(t, s))
          << InputBindings::targetName(t) << " slot " << s;
  EXPECT_EQ(builtIn.defaultPadLookSpeed(), b.defaultPadLookSpeed());
  EXPECT_EQ(builtIn.padDeadZone(), b.padDeadZone());
}

TEST_F(ShippedBindings, ARefusedFileIsLoggedOnceAndTheBuiltInKeysPlay) {
  test::TempDir dir;
  struct Case {
    const char* name;
    const char* text;  // empty: no file
    const char* logPart;
  };
  const Case cases[] = {
      {"missing", "", "cannot read the key bindings"},
      {"broken", R"({"actions": {"fire": ["Mouse Left"]})", "not valid JSON"},
      {"overflow", R"({"pad": {"deadZone": 1e400}})", "(in \"pad.deadZone\")"},
      {"unknown key", R"({"actions": {"fire": ["Nokey"]}})", "actions.fire: unknown input"},
  };
  for (const Case& c : cases) {
    const std::filesystem::path file = dir.path() / (std::string(c.name) + ".json");
    if (*c.text) dir.write(file.filename().string(), c.text);
    Log log;
    InputBindings refused;
    EXPECT_FALSE(refused.loadFile(file, log)) << c.name;
    ASSERT_EQ(log.lines().size(), 1u) << c.name;
    EXPECT_NE(log.lines()[0].find(file.string()), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(c.logPart), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("using the built-in"), std::string::npos) << log.lines()[0];
    // The keys of the shipped table move, fire and open the settings window.
    InputState state;
    refused.key(SDLK_w, true, state);
    refused.applyMove(state);
    EXPECT_EQ(state.move.y, 1.0f) << c.name;
    refused.mouseButton(SDL_BUTTON_LEFT, true, state);
    EXPECT_TRUE(state.held(Action::Fire)) << c.name;
    EXPECT_EQ(refused.key(SDLK_F1, true, state), ClientCommand::Settings) << c.name;
    EXPECT_EQ(refused.size(), b.size()) << c.name;
  }
}

int storedBindings(const PrefStore& store) {
  const auto all = store.entries();
  return static_cast<int>(std::count_if(all.begin(), all.end(), [](const auto& e) {
    return e.first.rfind("desktop_bind_", 0) == 0 || e.first == kPadLookSpeedKey;
  }));
}

TEST_F(ShippedBindings, OverridesRoundTripThroughTheStoreAndResetRemovesThem) {
  test::TempDir dir;
  Log log;
  PrefStore store(dir.path() / "prefs.sqlite3", log);
  EXPECT_EQ(bindingKey(row(Action::Fire), kKey1), "desktop_bind_fire_key1");
  EXPECT_EQ(bindingKey(kForward, kPad1 + 1), "desktop_bind_move_forward_pad2");
  EXPECT_EQ(bindingKey(kSettings, kKey2), "desktop_bind_settings_key2");

  ASSERT_TRUE(b.assign(row(Action::Jump), kKey1, keyInput(SDLK_w)));  // W leaves "forward"
  ASSERT_TRUE(b.assign(row(Action::Jump), kPad1, padInput(SDL_CONTROLLER_BUTTON_B)));
  ASSERT_TRUE(b.assign(row(Action::Zoom), kKey2, {Source::WheelUp, 0}));
  b.setPadLookSpeed(300);
  saveBindingOverrides(store, b);
  // Only the slots that differ: jump's two, forward's emptied one, crouch's lost B, zoom's and
  // next weapon's wheel, and the look speed.
  EXPECT_EQ(storedBindings(store), 7);
  EXPECT_EQ(store.get("desktop_bind_jump_key1"), SDLK_w);
  EXPECT_EQ(store.get("desktop_bind_move_forward_key1"), 0);
  EXPECT_EQ(store.get(kPadLookSpeedKey), 300);
  ASSERT_TRUE(store.flush());

  PrefStore again(dir.path() / "prefs.sqlite3", log);
  InputBindings fresh;
  ASSERT_TRUE(
      fresh.loadFile(std::filesystem::path(SL_CONTENT_DIR) / "settings" / "bindings.json", log));
  loadBindingOverrides(again, fresh);
  for (int t = 0; t < InputBindings::kTargets; ++t)
    for (int s = 0; s < InputBindings::kSlots; ++s)
      EXPECT_EQ(fresh.slot(t, s), b.slot(t, s)) << bindingKey(t, s);
  EXPECT_FLOAT_EQ(fresh.padLookSpeed(), 300);

  // Values that are no input for their slot, or a settings window left without a key, fall
  // back to the defaults.
  again.set("desktop_bind_reload_key1", InputBindings::encode(padInput(SDL_CONTROLLER_BUTTON_X)));
  again.set("desktop_bind_reload_pad1", SDLK_r);
  again.set("desktop_bind_settings_key1", 0);
  again.set(kPadLookSpeedKey, 100000);
  loadBindingOverrides(again, fresh);
  EXPECT_EQ(fresh.slot(row(Action::Reload), kKey1), keyInput(SDLK_r));
  EXPECT_EQ(fresh.slot(row(Action::Reload), kPad1), padInput(SDL_CONTROLLER_BUTTON_X));
  EXPECT_EQ(fresh.slot(kSettings, kKey1), keyInput(SDLK_F1));
  EXPECT_FLOAT_EQ(fresh.padLookSpeed(), static_cast<float>(kPadLookSpeedMax));

  fresh.resetSlots();
  fresh.setPadLookSpeed(fresh.defaultPadLookSpeed());
  saveBindingOverrides(again, fresh);
  EXPECT_EQ(storedBindings(again), 0);
}

// ---------------------------------------------------------------------------------------------
// The client

const char* kPlayScene = R"({"objects": [
  {"name": "Counter", "components": [{"type": "Clicks"}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
     {"name": "Pause", "components": [
        {"type": "RectLayout", "anchor": [1, 1], "pivot": [1, 1], "offset": [-20, -20], "size": [120, 60]},
        {"type": "Image", "color": [0.5, 0.5, 0.5]},
        {"type": "Button", "onClick": [{"target": "Counter", "component": "Clicks", "op": "paused_game"}]}]}
  ]}
]})";

// Copies the world's input from inside each frame, since the world clears its edges and look
// after every frame.
struct InputSpy : Component {
  InputState seen;
  Vec2 looked;
  void update() override {
    seen = world().input();
    looked.x += seen.look.x;
    looked.y += seen.look.y;
  }
};

class DesktopInput : public DesktopFrames {
 protected:
  static void SetUpTestSuite() {
    DesktopFrames::SetUpTestSuite();
    // The off-screen window never has the keyboard focus, and SDL drops pad events for an
    // unfocused application unless told otherwise.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
  }
  void startPlay() {
    start(kPlayScene);
    frames(1);  // the scene takes over from the boot's after the first frame
    app->registry().add<InputSpy>("InputSpy");
    spy = &app->world().createObject("Spy").addComponent<InputSpy>();
    frames(1);
  }
  void tap(SDL_Keycode k) {
    key(k, true);
    key(k, false);
    frames(1);
  }
  void TearDown() override {
    unplug();
    DesktopFrames::TearDown();
  }

  // One of SDL's virtual game controllers, with the standard layout's buttons and axes in SDL's
  // order.
  void plug() {
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    // A virtual axis rests at the middle of its travel: for a trigger, half pressed.
    axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    frames(2);
  }
  void unplug() {
    if (!joystick) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  void axis(SDL_GameControllerAxis a, int16_t v) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, a, v), 0) << SDL_GetError();
  }
  void button(SDL_GameControllerButton b, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0), 0) << SDL_GetError();
  }
  void press(SDL_GameControllerButton b) {
    button(b, true);
    frames(1);
    button(b, false);
    frames(1);
  }

  InputSpy* spy = nullptr;
  SDL_Joystick* joystick = nullptr;
};

TEST_F(DesktopInput, AReboundKeyActsTheOldOneNoLongerAndTheChoiceIsKept) {
  startPlay();
  // Forward's first slot listens; the key that arrives is the slot's and reaches nothing else.
  client->controls().listen(kForward, kKey1);
  key(SDLK_i, true);
  frames(1);
  EXPECT_FALSE(client->controls().listening());
  EXPECT_FLOAT_EQ(spy->seen.move.y, 0) << "the key pressed for the slot is not play";
  key(SDLK_i, false);
  frames(1);
  key(SDLK_i, true);
  frames(1);
  EXPECT_FLOAT_EQ(spy->seen.move.y, 1);
  key(SDLK_i, false);
  key(SDLK_w, true);
  frames(1);
  EXPECT_FLOAT_EQ(spy->seen.move.y, 0) << "W no longer walks";
  key(SDLK_w, false);

  // A key of another row moves over, unseen by the game while it is taken.
  client->controls().listen(row(Action::Jump), kKey1);
  key(SDLK_g, true);
  frames(1);
  EXPECT_FALSE(spy->seen.pressed(Action::Grenade));
  key(SDLK_g, false);
  frames(1);
  key(SDLK_g, true);
  frames(1);
  EXPECT_TRUE(spy->seen.pressed(Action::Jump));
  EXPECT_FALSE(spy->seen.held(Action::Grenade));
  key(SDLK_g, false);

  // A client command's key does not run it while listening (the settings window, which
  // stops walking, stays shut); F1 stays the window's.
  client->controls().listen(row(Action::Use), kKey1);
  tap(SDLK_F1);
  EXPECT_FALSE(client->controls().listening());
  EXPECT_EQ(client->bindings().slot(row(Action::Use), kKey1), keyInput(SDLK_f));
  key(SDLK_i, true);
  frames(1);
  EXPECT_FLOAT_EQ(spy->seen.move.y, 1) << "the settings window did not open";
  key(SDLK_i, false);
  // Escape cancels: no pause, and the slot stays.
  client->controls().listen(row(Action::Fire), kKey1);
  tap(SDLK_ESCAPE);
  EXPECT_FALSE(client->controls().listening());
  EXPECT_EQ(counter().pauses, 0);
  EXPECT_EQ(client->bindings().slot(row(Action::Fire), kKey1),
            (BoundInput{Source::Mouse, SDL_BUTTON_LEFT}));
  // A mouse button and a wheel step bind the same way.
  client->controls().listen(row(Action::Holster), kKey2);
  SDL_Event m{};
  m.type = SDL_MOUSEBUTTONDOWN;
  m.button.button = SDL_BUTTON_X1;
  m.button.state = SDL_PRESSED;
  push(m);
  frames(1);
  EXPECT_EQ(client->bindings().slot(row(Action::Holster), kKey2),
            (BoundInput{Source::Mouse, SDL_BUTTON_X1}));

  // The choice is in the store: a new client on the same file walks with I, not with W.
  client.reset();
  app.reset();
  startPlay();
  EXPECT_EQ(client->bindings().slot(kForward, kKey1), keyInput(SDLK_i));
  key(SDLK_w, true);
  frames(1);
  EXPECT_FLOAT_EQ(spy->seen.move.y, 0);
  key(SDLK_w, false);
  key(SDLK_i, true);
  frames(1);
  EXPECT_FLOAT_EQ(spy->seen.move.y, 1);
  key(SDLK_i, false);
  frames(1);

  // Reset: W walks again, here and in the next client.
  client->controls().reset();
  EXPECT_EQ(storedBindings(app->prefs()), 0);
  key(SDLK_w, true);
  frames(1);
  EXPECT_FLOAT_EQ(spy->seen.move.y, 1);
  key(SDLK_w, false);
  client.reset();
  app.reset();
  startPlay();
  key(SDLK_w, true);
  frames(1);
  EXPECT_FLOAT_EQ(spy->seen.move.y, 1);
  key(SDLK_g, true);
  frames(1);
  EXPECT_TRUE(spy->seen.held(Action::Grenade));
}

TEST_F(DesktopInput, AVirtualPadIsPluggedInPlaysPausesAndIsPulledOut) {
  startPlay();
  EXPECT_EQ(client->gamepads(), 0);
  plug();
  ASSERT_EQ(client->gamepads(), 1) << "opened as SDL reported it added";
  EXPECT_FALSE(client->mouseLook());

  // The right trigger fires, and takes the pointer the way a click on the view does.
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  frames(1);
  EXPECT_TRUE(spy->seen.pressed(Action::Fire));
  EXPECT_TRUE(client->mouseLook());
  // A virtual axis's whole range is the trigger's travel: this is a quarter, past the release
  // point.
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -16384);
  frames(1);
  EXPECT_TRUE(spy->seen.released(Action::Fire));
  EXPECT_EQ(counter().pauses, 0);

  // The left stick walks, nothing inside its dead zone; the right stick turns at its speed.
  axis(SDL_CONTROLLER_AXIS_LEFTY, 3000);
  frames(1);
  EXPECT_FLOAT_EQ(spy->seen.move.y, 0);
  axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  frames(1);
  EXPECT_FLOAT_EQ(spy->seen.move.y, 1);
  EXPECT_FLOAT_EQ(spy->seen.move.x, 0);
  axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  spy->looked = {};
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  frames(30);
  EXPECT_NEAR(spy->looked.x, 180.0f * 30 / 60, 0.5f) << "full tilt turns 180 degrees a second";
  EXPECT_FLOAT_EQ(spy->looked.y, 0);
  // Up looks up; part tilt turns by the square of the travel past the dead zone, for fine aim:
  // 60 % is half way from the dead zone's edge, a quarter of the speed.
  spy->looked = {};
  axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  axis(SDL_CONTROLLER_AXIS_RIGHTY, -19660);
  frames(30);
  EXPECT_NEAR(spy->looked.y, 180.0f / 4 * 30 / 60, 0.5f);
  EXPECT_FLOAT_EQ(spy->looked.x, 0);
  axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
  frames(1);

  // Buttons: A jumps, X reloads, and a rebound button plays its new part, not its old one.
  button(SDL_CONTROLLER_BUTTON_A, true);
  button(SDL_CONTROLLER_BUTTON_X, true);
  frames(1);
  EXPECT_TRUE(spy->seen.pressed(Action::Jump));
  EXPECT_TRUE(spy->seen.pressed(Action::Reload));
  button(SDL_CONTROLLER_BUTTON_A, false);
  button(SDL_CONTROLLER_BUTTON_X, false);
  frames(1);
  client->controls().listen(row(Action::Grenade), kPad1);
  press(SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(spy->seen.held(Action::Crouch)) << "the button pressed for the slot is not play";
  EXPECT_EQ(client->bindings().slot(row(Action::Grenade), kPad1),
            padInput(SDL_CONTROLLER_BUTTON_B));
  button(SDL_CONTROLLER_BUTTON_B, true);
  frames(1);
  EXPECT_TRUE(spy->seen.pressed(Action::Grenade));
  EXPECT_FALSE(spy->seen.held(Action::Crouch));
  button(SDL_CONTROLLER_BUTTON_B, false);
  frames(1);
  EXPECT_EQ(app->prefs().get("desktop_bind_grenade_pad1"),
            InputBindings::encode(padInput(SDL_CONTROLLER_BUTTON_B)));

  // Start pauses through the scene's pause control, as Escape does, and frees the pointer.
  press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(counter().pauses, 1);
  EXPECT_FALSE(client->mouseLook());
  // Back opens the settings window, which stops the game as Escape does, and closes it again.
  press(SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_EQ(counter().pauses, 2);
  press(SDL_CONTROLLER_BUTTON_BACK);

  // Pulled out mid-fight: nothing stays held and the game waits.
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  frames(1);
  ASSERT_TRUE(spy->seen.held(Action::Fire));
  unplug();
  frames(2);
  EXPECT_EQ(client->gamepads(), 0);
  EXPECT_FALSE(spy->seen.held(Action::Fire));
  EXPECT_EQ(counter().pauses, 3);
}

TEST_F(DesktopInput, APadPresentAtStartIsOpenedOnce) {
  startPlay();
  // The test's own hold on the joysticks keeps the virtual pad while one client goes and the
  // next starts the game-controller layer again, which then reports the pad as added too.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  plug();
  client.reset();
  app.reset();
  start(kPlayScene);
  EXPECT_EQ(client->gamepads(), 1) << "open before the first frame";
  frames(2);
  EXPECT_EQ(client->gamepads(), 1) << "SDL's report of the same pad opens no second one";
  button(SDL_CONTROLLER_BUTTON_START, true);
  frames(1);
  EXPECT_EQ(counter().pauses, 1);
  unplug();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST_F(DesktopInput, ThePadMovesTheMenuFocusAndPressesAButton) {
  ASSERT_TRUE(startShipped("main_menu")) << "no scene main_menu in " SL_CONTENT_DIR "/build.json";
  frames(5);
  plug();
  World& w = app->world();
  Button* commando = w.find("Canvas/Page0/Commando")->getComponent<Button>();
  Button* sniper = w.find("Canvas/Page0/Sniper")->getComponent<Button>();
  EXPECT_EQ(client->focused(), nullptr);
  press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(client->focused(), commando);
  // The left stick pushed down and back steps once each way.
  axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  frames(1);
  axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  frames(1);
  EXPECT_EQ(client->focused(), sniper);
  axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
  frames(1);
  axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  frames(1);
  ASSERT_EQ(client->focused(), commando);
  // A play button on a menu neither plays nor takes the pointer.
  press(SDL_CONTROLLER_BUTTON_X);
  EXPECT_FALSE(client->mouseLook());
  EXPECT_EQ(client->focused(), commando);

  press(SDL_CONTROLLER_BUTTON_A);
  frames(30);
  EXPECT_TRUE(w.find("Shop_Gun_Panel")->activeInHierarchy()) << "A pressed the commando entry";
  EXPECT_FALSE(client->mouseLook());
}

}  // namespace
}  // namespace sl
