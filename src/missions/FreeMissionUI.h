#pragma once
// The job panel of the free flight. It opens when the aircraft has stood still at an airport that
// offers work (FreeMission) and generates three jobs of the airport's type as LandingMissions, each
// on a FreeMissionButton that shows its description, pay, distance and passengers:
//   - a transport flies passengers (2 to the aircraft's seats, sometimes up to 9 or up to 599) to
//     another airport, drawn uniformly among the flight's landing areas it can land at; its
//     description is the job template's followed by the airport's name;
//   - a delivery flies to a drop point inside a delivery area of the world, at least 1000 units
//     from the aircraft, and ends in the air as the drop point's checkpoint is passed;
//   - an emergency is one of the two: a supply run or a people transport to an airport, or a
//     search ("Locate ...") to a point of a delivery area.
// Every job pays 1100 to 3299 coins. A job whose passengers outnumber the aircraft's seats cannot
// be chosen; the panel's close button gives the aircraft back to the player.
//
// Failures: without a job template, an aircraft or another landing area no offer of that kind is
// made (a transport needs two airports, a delivery a delivery area); nothing else is signalled.

#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace aero {

class FreeMission;
class LandingMission;
class NormalCheckpoint;
class Sprite;
class TextMesh;

class FreeMissionButton : public Component {
    AERO_COMPONENT(FreeMissionButton)
public:
    Ref<LandingMission> mission;  // the job offered
    Ref<Sprite> icon;
    Ref<TextMesh> titleText, rewardText, distanceText, seatsText;
    float distance = 0.0f;  // world units to the job's destination

    void fields(FieldVisitor& v) override;
    // The texts from the job.
    void start() override;
    // Takes the job if the aircraft has the seats for it.
    void selectMission();

    // What the passenger line reads: "Passenger: 5", or nothing for a job with no passengers.
    //   seatsLabel(0) == ""; seatsLabel(12) == "Passenger: 12"
    static std::string seatsLabel(int seatRequirement);
};

class FreeMissionUI : public Component {
    AERO_COMPONENT(FreeMissionUI)
public:
    // Pictures of the offers' icons.
    static constexpr int kIconEmergency = 40, kIconDelivery = 41, kIconTransport = 42;
    static constexpr float kMinDeliveryDistance = 1000.0f;
    // Offer i sits at (0, (kFirstRow - i) * kRowHeight) below the holder.
    static constexpr float kFirstRow = 1.34f, kRowHeight = 110.0f;

    Ref<FreeMissionButton> missionButton;     // template of one offer
    Ref<LandingMission> baseLandingMission;   // template of every job
    Ref<NormalCheckpoint> normalCheckpoint;   // template of a delivery's drop point
    Ref<FreeMission> mission;                 // the running free mission
    Ref<Transform> holder;                    // parent of the offers
    std::vector<std::string> transportEmergencyPassengers;  // who an emergency transport carries
    std::vector<std::string> transportEmergencyItems;       // what an emergency supply run carries
    std::vector<std::string> rescueObjects;                 // what an emergency search looks for
    std::vector<Ref<FreeMissionButton>> offers;             // the offers now on the panel

    void fields(FieldVisitor& v) override;

    // Opens the panel with three fresh offers of a type (a FreeMission::FreeMissionType value).
    void generateMissions(int type);
    // The panel's close button: the aircraft is the player's again.
    void backToWorld();

    // The passengers a transport asks for, from three random draws in [0, 1) and their integers:
    // 2 to seats most of the time; with `chance` below 0.3 instead 2 to 599 (when `wide` is below
    // 0.3) or 2 to 9. Written with the engine's generator in transportSeats().
    static int transportSeats(int seats);

private:
    LandingMission* newJob(FreeMissionButton& button);
    // A transport to another airport; false when there is none.
    bool transportJob(FreeMissionButton& button, LandingMission& job);
    // A delivery to a point of a delivery area; false when the world has none.
    bool deliveryJob(FreeMissionButton& button, LandingMission& job);
    bool emergencyJob(FreeMissionButton& button, LandingMission& job);
    // A uniformly drawn entry, or "" from an empty list.
    static const std::string& anyOf(const std::vector<std::string>& list);
};

}  // namespace aero
