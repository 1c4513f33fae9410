#pragma once
// What the game's parts share through the main controller, the flight and the sound service, one
// question each. Every accessor is safe when its owner is absent: it answers null or false, the
// neutral value, or does nothing. So a part of the game (the aircraft above all) runs in a small
// fixture without the main controller, the HUD scene, the camera or the sound.
//
// Only the declarations live here, on the floor every game folder may use; each accessor is defined
// beside the part that answers it (the flight's in shell/GameHandler.cpp, the main controller's in
// shell/MainShared.cpp, the sound service's in core/AudioManager.cpp, the hangar's in
// hangar/HangarHandler.cpp, the HUD's in flight/GameControl.cpp, ...). A folder low in the order asks
// through these what an upper folder holds, without including it. The classes named below are only
// ever handed through as pointers.

#include <nlohmann/json.hpp>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class AirplaneControl;
class AreaData;
class FittedWeapon;
class FormationData;
class GameCamera;
class GameControl;
class GameHandler;
class HangarHandler;
class LandingArea;
class LockObject;
class MissionCompleted;
class MissionObject;
class MissionsMenu;
class PremissionScript;
class RadarObject;
class SkyDiverControl;
class SunHandler;
class Weapon;

namespace shared {

// --- The flight.

// The flight of the main controller, or null.
GameHandler* flight();
// The flight is paused; false without a flight.
bool flightPaused();
// The running copy of the mission, or null.
MissionObject* runningMission();
// The running mission's object (its targets and guides lie below it), or null.
GameObject* runningMissionObject();
// Makes a mission copy the running one (a free flight hands over to the job it starts); nothing
// without a flight.
void setRunningMission(MissionObject* mission);
// The flight's object: every aircraft, target and mission of the flight lies below it; null
// without a flight.
GameObject* flightRoot();
// The running mission has ended, completed or failed: the aircraft takes no more damage and the
// enemies stop fighting. Kept without a flight too, as the game handler keeps it.
bool gameFinished();
void setGameFinished(bool finished);
// The flight's landing area of that id, or null.
LandingArea* landingArea(const std::string& id);
// The flight has begun (its briefing is over); false without a flight.
bool flightStarted();
// The seconds flown in this flight (the flight timer); 0 without a flight.
float flightTime();
// The flight's landing areas and delivery areas (the free flight's destinations); empty without a
// flight.
const std::vector<Ref<LandingArea>>& flightLandingAreas();
const std::vector<Ref<AreaData>>& flightDeliveryAreas();
// The flight's sky, or null.
SunHandler* sky();
// The flight's sky-diver, or null.
SkyDiverControl* skyDiver();
// The flight's template of formation figure `figure` (an index into its formations), or null.
FormationData* formationTemplate(int figure);

// --- What the hangar chooses for the next flight; nothing without a flight.

// The weapon template the airplane (or, with `skyDiver`, the sky-diver) carries; null for none.
FittedWeapon* chosenWeapon(bool skyDiver);
void chooseAircraft(AirplaneControl* aircraft);
void chooseAircraftWeapon(Weapon* weapon);
// The next start continues the free flight with the new aircraft.
void resumeFreeFlight();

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
// The free flight's job panel, or null.
GameObject* jobPanel();
// The blimp templates a free flight scatters; empty without the main controller.
const std::vector<Ref<GameObject>>& blimpTemplates();
// The template of the gem a mission places.
GameObject* gemTemplate();
MissionCompleted* completionScreen();

// --- The main controller's entry points; each does nothing without the main controller.

bool hasMainController();
// Starts the flight chosen in the menus, as the hangar's start button does.
void startFlight();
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
// The pickup chime, as a 2D sound (the mission gem collected, a star revealed on the completion
// screen).
void playPickupSound();

// --- The aircraft of the flight; nothing without one.

// The sound-effect volume changed: the flying aircraft's engine follows it.
void sfxVolumeChanged();

// --- The hangar's catalogue; nothing without the hangar.

// Marks every catalogue aircraft owned or not, as `stored` answers for its item id.
void readAircraftOwnership(const std::function<bool(const std::string& itemID)>& stored);
// One aircraft has become owned: the catalogue marks it (every other aircraft owned only if always
// available, until the next read) and the hangar screen shows it.
void markAircraftOwned(const std::string& itemID);
// A reference may point at this object as a catalogue aircraft (the test of a mission's list of
// offered aircraft).
bool isCatalogueAircraft(const Object* object);

// --- The control settings.

// The saved control settings (GameData) take effect: the flight's pitch sign and the desktop's tilt
// emulation. Called by every load of the progress and by the settings screen.
void applyControlSettings();

// --- The running mission's judgement; nothing without one.

// A target was destroyed; the running mission decides whether it counts.
void reportTargetDestroyed(GameObject* target);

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
