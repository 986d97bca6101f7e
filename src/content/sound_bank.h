// sound_bank.h — the game's sounds: the recipe of every clip the game plays by name, synthesised by the
// engine (platform/audio_synth.h) at start-up.
//
// Who calls it: the programs and the park builder install the bank (InstallGameSounds) before the first
// sound; the tuning reader checks the sound table's clip names against it.
#pragma once

#include <span>

#include "platform/audio_synth.h"

namespace content {

// Every clip: the two looping background tracks, then the effects in the order the sound table lists them.
std::span<const platform::ClipRecipe> GameClipRecipes();

// Makes GameClipRecipes the process's clip bank (platform::ClipBank::Install); safe to call again.
void InstallGameSounds();

}  // namespace content
