/*
 * Reads what a unit fires, plays and switches on an occasion. Arts::read gathers members, motions
 * and sounds from the child elements in file order and drops members without a Shell, so code
 * walking the stored members finds a Shell in each.
 */
#include "data/definition/Arts.h"

#include "data/SystemData.h"
#include "data/definition/DefinitionReading.h"
#include "file/nml/NmlElement.h"
#include "file/nml/RecordReading.h"
#include "util/service/Services.h"

void ArtsMember::read(const NmlElement& element) {
  shell = DefinitionReading::optionalShell(*element.attribute("shell"), RecordReading::requiredText(element, "shell"));
  angle = DefinitionReading::optionalFloat(element, "angle", 0.f);
  bindParentRotate = RecordReading::optionalBool(element, "bindParentRotate", false);
  randomAngle = DefinitionReading::optionalFloat(element, "randomAngle", 0.f);
  timeAngle = DefinitionReading::optionalFloat(element, "timeAngle", 0.f);
  DefinitionReading::optionalVector3(element, "randomPosition", randomPosition);
  DefinitionReading::optionalVector3(element, "position", position);
  delay = RecordReading::optionalInt(element, "delay", 0);
  // Only the presence of hardMode counts, not its value; it becomes the lowest difficulty at which
  // the member applies.
  minimumDifficulty = element.attributeCount("hardMode") > 0 ? 2 : 0;
  upgradeMode = element.attributeCount("upgradeMode") > 0;
}

void Arts::read(const NmlElement& element) {
  for (auto m = element.children("member"); m; ++m) {
    ArtsMember member;
    member.read(*m);
    // Tested after the whole member is read, so even a dropped member's keys have been looked up.
    if (member.shell) {
      members.push_back(member);
    }
  }
  for (auto m = element.children("motion"); m; ++m) {
    motions.emplace_back();
    motions.back().read(*m);
  }
  for (auto s = element.children("sound"); s; ++s) {
    sounds.push_back({RecordReading::requiredText(*s, "name"), s->attributeCount("constVolume") > 0});
  }
  changeModel = RecordReading::optionalText(element, "changeModel");
  randomAngle = DefinitionReading::optionalFloat(element, "randomAngle", 0.f);
  // Applies to the arts as a whole and is kept apart from the members' own minimumDifficulty.
  hardMode = element.attributeCount("hardMode") > 0;
}

// randomAngle and hardMode are left out because they do nothing alone. An arts whose members were
// all dropped for lack of a Shell counts as empty if it has nothing else.
bool Arts::isEmpty() const { return motions.empty() && members.empty() && sounds.empty() && changeModel.empty(); }
