#!/usr/bin/env python3
"""Writes the sample game's own short interface tones and feedback lines under
data/Sounds: 16-bit mono 22,050 Hz RIFF WAVE files of a few KB, one per
interface sound and one English line per feedback type, so that the sample
game sounds when an audio device exists. The output is the same on every run.

Usage: tools/make_sound_tones.py [data folder]   (default: data/ beside tools/)
"""
import math
import os
import struct
import sys

RATE = 22050

INTERFACE = [
    "General/Button_Click", "General/Click_forbidden", "General/Button_hover", "General/WindowOpenClose",
    "General/WindowSlide", "General/DrinkPotion", "General/GearRotation", "General/PowerupActivate",
    "General/PowerupUse", "General/PowerupCancel", "General/SwitchWeapon1", "General/SwitchWeapon2",
    "General/LevelUp", "General/SkillPointDistribute", "General/LearnPowerup", "General/ReorganizeItems",
    "General/GoldPickup", "General/ItemFly", "General/Respawn", "General/ItemDrag", "General/ItemDrop",
    "General/ItemDropPotion", "General/ItemDropHat", "General/ItemDropCloak", "General/ItemDropGloves",
    "General/ItemDropBelt", "General/ItemDropBoots", "General/ItemDropPistol", "General/ItemDropSword",
    "General/ItemDropArmour", "General/ItemDropRing", "General/ItemDropTrophy", "General/ItemDropEssence",
    "General/ItemDropAmulet", "General/ItemDropGold", "General/ItemDropEgg", "General/ItemBuy",
    "General/Enchant_Item", "General/Buy_Skill", "General/Alchemy_Combine", "General/Alchemy_Enhance",
    "General/Alchemy_Enchant", "General/Alchemy_Dismantle", "Misc/szivdobogas_gyors_st_02",
    "Misc/reszfeladat_teljesul_01",
]

# One line for each feedback type 1 to 9.
FEEDBACK = [
    "KAT_I_cant_use_that", "KAT_inventory_is_full", "KAT_Some_healing_poitions", "ZK_dont_have_enough_rage",
    "ZK_I_dont_have_enough_mana", "ZK_I_need_healing", "ZK_I_cant_do_that", "ZK_I_cant_use_that",
    "ZK_inventory_is_full",
]


def tone(frequency, seconds, sweep=0.0):
    """A sine tone with a short linear attack and release, rising by sweep Hz over its length."""
    count = int(RATE * seconds)
    fade = max(1, int(RATE * 0.005))
    samples = []
    phase = 0.0
    for i in range(count):
        envelope = min(1.0, i / fade, (count - 1 - i) / fade)
        phase += 2.0 * math.pi * (frequency + sweep * i / count) / RATE
        samples.append(int(round(8000.0 * envelope * math.sin(phase))))
    return samples


def wave(samples):
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def write(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(wave(samples))


def main():
    data = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data")
    sounds = os.path.join(data, "Sounds")
    for index, name in enumerate(INTERFACE):
        # Each sound its own pitch, a semitone above the one before, so that they can be told apart.
        write(os.path.join(sounds, name + ".wav"), tone(440.0 * 2.0 ** ((index % 24) / 12.0), 0.08))
    for index, name in enumerate(FEEDBACK):
        # A short two-part "voice": a falling then a rising sweep.
        samples = tone(300.0 + 20 * index, 0.1, -80.0) + tone(260.0 + 20 * index, 0.1, 60.0)
        write(os.path.join(sounds, "Languages", "ENG", "Feedback", name + ".wav"), samples)


if __name__ == "__main__":
    main()
