#pragma once
// What the game's parts share through the main controller, the flight and the sound service, one
// question each. Every accessor is safe when its owner is absent: it answers null or false, the
// neutral value, or does nothing. So a part of the game (the aircraft above all) runs in a small
// fixture without the main controller, the HUD scene, the camera or the sound.

#include <nlohmann/json.hpp>
#include <string>

#include "platform/engine/GameObject.h"

namespace aero {

class GameCamera;
class GameControl;
class GameHandler;
class HangarHandler;
class LockObject;
class MissionCompleted;
class MissionObject;
class MissionsMenu;
class PremissionScript;
class RadarObject;

namespace shared {

// --- The flight.

// The flight of the main controller, or null.
GameHandler* flight();
// The flight is paused; false without a flight.
bool flightPaused();
// The running copy of the mission, or null.
MissionObject* runningMission();

// --- The main controller's parts; null without the main controller or the part.

GameControl* hud();
GameCamera* gameCamera();
Transform* worldRoot();
GameObject* pauseMenu();
PremissionScript* briefing();
HangarHandler* hangar();
MissionsMenu* missionsMenu();
// The mission template chosen in the menus.
MissionObject* missionTemplate();
// Makes a mission the one chosen in the menus; nothing without the main controller.
void setMissionTemplate(MissionObject* mission);
LockObject* lockMarkerTemplate();
RadarObject* radarBlipTemplate();
// A radar blip from the HUD on `target` showing picture `icon`, kept on the radar's rim when
// important; null without the HUD, its template or the target.
RadarObject* addRadarBlip(Transform* target, int icon, bool important = false);
// The template of the gem a mission places.
GameObject* gemTemplate();
MissionCompleted* completionScreen();

// --- The main controller's entry points; each does nothing without the main controller.

bool hasMainController();
void buttonDown(const std::string& id);
void buttonUp(const std::string& id);
void buttonPress(const std::string& id);
// A copy of the debris effect at the trigger under `parent`; null without it.
GameObject* createExplodeObject(GameObject* trigger, Transform* parent);
// Opens the failure screen with a reason.
void initFailedScreen(const std::string& reason);

// --- What the aircraft needs of the sound service; nothing (or full volume) without it.

enum class AircraftSound { WheelSkid, Explosion, Damage };
// One of the aircraft's sounds at a world position; a damage sound is one of the authored ones
// at random, none when none is authored.
void playAircraftSound(AircraftSound sound, const Vec3& at);
// The battle music takes over.
void playBattleMusic();
// The checkpoint chime, as a 2D sound.
void playCheckpointSound();
// The sound-effect volume: 1 on, 0 off.
float sfxVolume();

// --- The screens' music and sounds, asked of the sound service; nothing without it.

enum class Music { Menu, Victory, Fail, Day, Stop };
// Starts a track (as the sound service's track rule allows); Day and Stop stop the music.
void playMusic(Music music);
// The pickup chime, as a 2D sound (a star revealed on the completion screen).
void playPickupSound();

// --- The interface root; nothing without it.

// Which screens are open, each true while its object is active in the hierarchy: mainMenu, hangar,
// missionMenu, settings, briefing, hud, pauseMenu, completed, failed.
nlohmann::json openScreens();
// The top bar shown or hidden.
void showTopBar(bool on);
// The top bar's coins and stars brought up to date.
void updateTopBar();

}  // namespace shared
}  // namespace aero
