#!/usr/bin/env bash
# The floor check's own test: each row plants one include in a scratch tree and
# says whether tools/check_floors.sh must pass or fail on it (a failure must
# name the planted file). Run by CTest.
set -euo pipefail
check="$(cd "$(dirname "$0")" && pwd)/check_floors.sh"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

# <expected> <file> <included header>
rows=(
  # A window class from the game.
  "fail world/interactions/Planted.cpp ui/windows/battle/CBattleVendorWindow.h"
  "fail gamelogic/cores/Planted.cpp ui/windows/WindowFactory.h"
  "fail quests/Planted.h ui/windows/lair/CBattleTutorialWindow.h"
  "fail units/Planted.cpp ui/game/ExecuteGameCommand.h"
  # A game folder, a window or a game element from the toolkit.
  "fail ui/Planted.cpp profile/options/C2Options.h"
  "fail ui/Planted.h items/CInventory.h"
  "fail ui/Planted.cpp ui/windows/menu/C2MsgBoxWindow.h"
  "fail ui/Planted.cpp ui/game/C2UI_Inventory.h"
  "fail ui/Planted.cpp gamecontrol/protocol/GameMessageRecords.h"
  # A game folder from the message records.
  "fail gamecontrol/protocol/Planted.cpp gamecontrol/HostCampaign.h"
  "fail gamecontrol/protocol/Planted.cpp profile/character/CCharacterProfile.h"
  "fail gamecontrol/protocol/Planted.cpp ui/C2UI.h"
  # The lower floors as before.
  "fail foundation/Planted.cpp render/device/COptionParams.h"
  "fail app/core/Planted.cpp app/main/CMainCore.h"
  "fail app/main/MainWindow.cpp ui/C2UI.h"
  "fail tests/render/Planted.cpp world/CGameObjectManager.h"
  # What the floors allow.
  "pass world/interactions/Planted.cpp ui/C2Window.h"
  "pass world/interactions/Planted.cpp gamelogic/GameWindows.h"
  "pass gamecontrol/Planted.cpp gamecontrol/protocol/GameMessageRecords.h"
  "pass gamecontrol/protocol/Planted.cpp app/main/CMainCore.h"
  "pass ui/Planted.cpp render/device/COptionParams.h"
  "pass ui/windows/battle/Planted.cpp world/interactions/CInteraction_Shop.h"
  "pass ui/game/Planted.cpp ui/windows/battle/CBattleAlchemyWindow.h"
  "pass ui/windows/Planted.cpp ui/game/C2UI_Inventory.h"
  "pass app/main/CMainCoreStartup.cpp ui/windows/WindowFactory.h"
  "pass tests/world/Planted.cpp ui/windows/battle/CBattleVendorWindow.h"
  "pass program/Planted.cpp ui/windows/WindowFactory.h"
)

failed=0
for row in "${rows[@]}"; do
  read -r expected file header <<<"$row"
  tree="$scratch/tree"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '#pragma once\n#include "%s"\n' "$header" >"$tree/$file"
  if output=$("$check" "$tree" 2>&1); then got=pass; else got=fail; fi
  if [ "$got" != "$expected" ]; then
    echo "$file including \"$header\": expected the check to $expected, it did $got: $output"
    failed=1
  elif [ "$got" = fail ] && [[ "$output" != *"$file:2:"*"\"$header\""* ]]; then
    echo "$file including \"$header\": the failure does not name the file and the include: $output"
    failed=1
  fi
done
exit "$failed"
