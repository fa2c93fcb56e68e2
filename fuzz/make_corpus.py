#!/usr/bin/env python3
"""Writes the seed corpora.

corpus/: well-formed server packets of every number, a log-in and a map
transfer as the server sends them, and a few damaged ones. Each file starts
with the two chunking bytes the fuzz entry reads (see IngestFuzz.h), then the
bytes as received.

corpus-mapcache/: cache files as MapCacheFuzz.cpp reads them: the map number
byte, the digest when bit 7 of it is set, then the file.

corpus-server/: what clients send, as ServerFuzz.cpp reads it: the byte that
picks the receiver and the chunking, then the bytes. Every request number is
there, from the stage and with the access level it needs."""

import hashlib
import os
import struct
import sys

SEP = b"\x01"
END = b"\x02"


def packet(number, *fields):
    out = str(number).encode()
    for f in fields:
        out += SEP + (f if isinstance(f, bytes) else str(f).encode("latin-1"))
    return out + END


def tile_fields():
    # Column by column, as the map travels; the top row and left column blocked.
    fields = []
    for x in range(16):
        for y in range(12):
            blocked = 1 if (x == 0 or y == 0) else 0
            fields += [x + y, 0, 0, 0, blocked, 0, 0, 0]
    return fields


def map_data(number=1, revision=3):
    fields = [number, "Town", revision, 1, 1, 0, 2, 0, 0, 1, 1, 5, 5, 0]
    fields += tile_fields()
    fields += [1, 2, 0, 0, 0]
    return packet(23, *fields)


def catalogue():
    p = {}
    p["01_alert"] = packet(1, "You have been kicked.")
    p["02_character_list"] = packet(2, "Ann", "Warrior", 3, "", "", 0, "Bo", "Mage", 1)
    p["03_login_accepted"] = packet(3, 1)
    p["04_new_character_classes"] = packet(4, 2, "Warrior", 20, 5, 10, 6, 4, 3, 1, "Mage", 10, 20, 8, 2, 2, 3, 7)
    p["05_class_list"] = packet(5, 1, "Warrior", 20, 5, 10, 6, 4, 3, 1)
    p["06_join_game"] = packet(6)
    inv = []
    for k in range(1, 51):
        inv += [k % 5, k * 10, k]
    p["07_inventory"] = packet(7, *inv)
    p["08_inventory_slot"] = packet(8, 50, 3, 1, 20)
    p["09_worn_equipment"] = packet(9, 1, 2, 0, 50)
    p["10_hp"] = packet(10, 100, 150)
    p["11_mp"] = packet(11, 50, 20)
    p["12_sp"] = packet(12, 0, 5)
    p["13_stats"] = packet(13, 5, 6, 7, 255)
    p["14_player_data"] = packet(14, 1, "Ann", 3, 1, 5, 6, 1, 4, 0)
    p["15_player_move"] = packet(15, 1, 6, 6, 1, 2)
    p["16_npc_move"] = packet(16, 5, 3, 4, 3, 1)
    p["17_player_dir"] = packet(17, 70, 2)
    p["18_npc_dir"] = packet(18, 1, 0)
    p["19_player_position"] = packet(19, 15, 11)
    p["20_player_attack"] = packet(20, 1)
    p["21_npc_attack"] = packet(21, 2)
    p["22_check_for_map"] = packet(22, 1, 3)
    p["23_map_data"] = map_data()
    items = []
    for k in range(1, 21):
        items += [k % 3, k, k, k % 16, k % 12]
    p["24_map_item_list"] = packet(24, *items)
    p["25_map_npc_list"] = packet(25, 1, 2, 3, 0, 2, 4, 5, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
    p["26_map_done"] = packet(26)
    for n in range(27, 32):
        p["%d_chat_text" % n] = packet(n, "Ann says, hello", n - 20)
    p["27_chat_text_colour_out_of_range"] = packet(27, "odd colour", 99)
    p["32_spawn_map_item"] = packet(32, 20, 4, 100, 5, 15, 11)
    p["33_item_editor_index"] = packet(33)
    p["34_update_item"] = packet(34, 255, "Sword", 3, 1)
    p["35_edit_item"] = packet(35, 1, "Sword", 3, 1, 20, 5, 0)
    p["36_refresh_editor_index"] = packet(36)
    p["37_spawn_map_npc"] = packet(37, 5, 1, 7, 7, 2)
    p["38_map_npc_dead"] = packet(38, 5)
    p["39_npc_editor_index"] = packet(39)
    p["40_update_npc"] = packet(40, 1, "Rat", 4)
    p["41_edit_npc"] = packet(41, 1, "Rat", "Squeak!", 4, 60, 0, 5, 10, 2, 1, 3, 2, 1, 0)
    p["42_map_key_state"] = packet(42, 5, 5, 1)
    p["43_edit_map"] = packet(43)
    p["44_shop_editor_index"] = packet(44)
    p["45_update_shop"] = packet(45, 50, "Smith")
    trades = []
    for k in range(1, 9):
        trades += [k, 1, k + 1, 2] if k < 3 else [0, 0, 0, 0]
    p["46_edit_shop"] = packet(46, 1, "Smith", "Welcome", "Bye", 1, *trades)
    p["47_spell_editor_index"] = packet(47)
    p["48_update_spell"] = packet(48, 1, "Heal", 10, 2)
    p["49_edit_spell"] = packet(49, 1, "Heal", 2, 10, 0, 1, 0, 20, 0, 0)
    p["50_shop_trade"] = packet(50, 1, 1, *trades)
    p["51_spell_list"] = packet(51, 1, 1, 2, 5, 20, 255)
    p["52_player_left"] = packet(52, 2)
    p["53_high_index"] = packet(53, 70)
    p["54_spell_animation"] = packet(54, 1, 1, 1)
    p["55_map_key_open"] = packet(55, 5, 5)
    # Beyond the catalogue: the feature offer and the packets it guards
    # (docs/protocol-extensions.md); 57 to 61 count only after the offer.
    p["56_server_features"] = packet(56, "health", "damage", "target", "itemdetails", "weather")
    p["57_npc_health"] = packet(56, "health") + packet(57, 1, 40)
    p["58_player_health"] = packet(56, "health") + packet(58, 1, 0)
    p["59_damage"] = packet(56, "damage") + packet(59, 1, 1, 12) + packet(59, 2, 1, 0)
    p["60_target"] = packet(56, "target") + packet(60, 2, 1) + packet(60, 0, 0)
    p["61_item_details"] = packet(56, "itemdetails") + packet(61, 255, -32768, 0, 32767)
    return p


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus")
    os.makedirs(out_dir, exist_ok=True)
    cat = catalogue()
    seeds = {}
    for name, data in cat.items():
        seeds[name] = b"\x00\x00" + data
    # A log-in, then a map transfer, the way the server sends them, in small
    # pieces and with debug mode on.
    login = (cat["03_login_accepted"] + cat["07_inventory"] + cat["10_hp"] + cat["11_mp"] + cat["12_sp"]
             + cat["13_stats"] + cat["34_update_item"] + cat["40_update_npc"] + cat["48_update_spell"]
             + cat["53_high_index"] + cat["14_player_data"] + cat["06_join_game"])
    transfer = (cat["22_check_for_map"] + cat["23_map_data"] + cat["24_map_item_list"]
                + cat["25_map_npc_list"] + cat["26_map_done"] + cat["15_player_move"] + cat["27_chat_text"])
    seeds["session_login"] = b"\x83\x11" + login
    seeds["session_map_transfer"] = b"\x05\x2a" + transfer
    seeds["session_byte_by_byte"] = b"\x01\x07" + login[:200] + transfer[:200]
    # The offer, then a fight on the map: health, hits, a target, details.
    fight = (cat["56_server_features"] + cat["14_player_data"] + cat["25_map_npc_list"]
             + packet(57, 1, 100) + packet(58, 1, 100) + packet(60, 2, 1) + packet(59, 1, 1, 7)
             + packet(57, 1, 60) + packet(59, 2, 1, 0) + packet(58, 1, 95) + packet(61, 1, 50, 7, 0)
             + cat["38_map_npc_dead"] + packet(60, 0, 0) + packet(56, "health"))
    seeds["session_fight"] = b"\x03\x09" + fight
    seeds["bad_extensions"] = b"\x00\x00" + packet(57, 1, 40) + cat["56_server_features"] + packet(57, 6, 1) \
        + packet(58, 1, 101) + packet(59, 3, 1, 1) + packet(60, 0, 1) + packet(61, 0, 1, 2, 3) + packet(61, 1, 2)
    # Damage: terminators in odd places, short and long packets, bad numbers.
    seeds["bad_terminators"] = b"\x00\x00" + END + END + b"26" + END + END
    seeds["bad_short_inventory"] = b"\x80\x00" + packet(7, 1, 2)
    seeds["bad_numbers"] = b"\x00\x00" + packet(10, "1e3", "-") + packet(15, 71, 1, 1, 1, 1) + packet(17, 1, 4)
    seeds["bad_element0"] = b"\x80\x00" + packet(" 7") + packet("07") + packet("1 ", "x") + packet(99, 1)
    seeds["bad_oversized"] = b"\x0c\x01" + b"1" + SEP + b"x" * 33000 + END + cat["26_map_done"]
    for name, data in seeds.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
    print("wrote %d seeds to %s" % (len(seeds), out_dir))
    write_mapcache_seeds(os.path.join(os.path.dirname(out_dir.rstrip("/")) or ".", "corpus-mapcache"))
    write_server_seeds(os.path.join(os.path.dirname(out_dir.rstrip("/")) or ".", "corpus-server"))


def map_file(tiles=None):
    """The 2926-byte cache file of a map named Town at revision 3."""
    b = b"Town".ljust(20, b" ")
    b += struct.pack("<iBhhhhhBhBBB", 3, 1, 1, 2, 0, 0, 4, 5, 0, 3, 4, 2)
    for y in range(12):
        for x in range(16):
            t = (tiles or {}).get((x, y), (x + y, 0, 0, 0, 0, 0, 0, 0))
            b += struct.pack("<hhhhBhhh", *t)
    b += bytes([1, 2, 0, 0, 0])
    assert len(b) == 2926
    return b


def digest(number, data):
    return hashlib.sha256(struct.pack("<i", number) + data).digest()


def write_mapcache_seeds(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    # A warp, an item, a key and a door opener: every checked kind of tile.
    good = map_file({(3, 0): (1, 0, 0, 0, 2, 2, 4, 5), (4, 4): (2, 0, 0, 0, 3, 9, 1, 0),
                     (5, 5): (3, 0, 0, 0, 5, 9, 1, 0), (6, 6): (4, 0, 0, 0, 6, 5, 5, 0)})
    seeds = {
        "own_file": bytes([7]) + good,
        "own_file_with_digest": bytes([0x80 | 7]) + digest(7, good) + good,
        "digest_of_another_map": bytes([0x80 | 7]) + digest(8, good) + good,
        "tile_below_zero": bytes([7]) + map_file({(0, 0): (-1, 0, 0, 0, 0, 0, 0, 0)}),
        "short_file": bytes([7]) + good[:2925],
    }
    for name, data in seeds.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
    print("wrote %d seeds to %s" % (len(seeds), out_dir))


# ServerFuzz.cpp: bit 0 a fresh connection, bit 1 the staff player, the high
# nibble 15 one packet at a time.
FRESH, PLAYER, STAFF, BY_PACKET = 0x01, 0x00, 0x02, 0xF0
# The target's players; their names are in the target.
PLAIN_NAME, STAFF_NAME = "Pfuzz0", "Pstaff0"


def upload_map():
    fields = ["Built", 0, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0]
    fields += tile_fields()
    fields += [1, 0, 0, 0, 0]
    return packet(26, *fields)


def server_seeds():
    login = packet(4, "seed", "secret", 4, 0, 0)
    seeds = {
        # A whole visit: account, log-in, a character, into the game, out.
        "fresh_visit": bytes([FRESH | BY_PACKET]) + packet(2, "seed", "secret") + login + packet(1)
        + packet(5, "Seedling", 1, 1, 1) + packet(7, 1) + packet(27, "y") + packet(8, "hello")
        + packet(14, 2, 1) + packet(62),
        "fresh_characters": bytes([FRESH | BY_PACKET]) + packet(2, "seed2", "pw") + packet(4, "seed2", "pw", 4, 0, 0)
        + packet(5, "Second", 0, 2, 2) + packet(6, 2) + packet(6, 2) + packet(7, 3),
        "fresh_delete_account": bytes([FRESH | BY_PACKET]) + packet(2, "gone", "pw") + packet(3, "gone", "pw")
        + packet(3, "gone", "wrong"),
        "fresh_bad_logins": bytes([FRESH]) + packet(4, "fuzz0", "wrong", 4, 0, 0) + packet(4, "x", "y", 3, 9, 9)
        + packet(2, " ", "") + packet(7, 1) + packet(99) + b"x" * 40 + END,
        "fresh_split": bytes([FRESH | 0x20]) + packet(2, "split", "secret") + packet(4, "split", "secret", 4, 0, 0),
        # The plain player: every request open to access level 0.
        "player_chat": bytes([PLAYER | BY_PACKET]) + packet(8, "hi") + packet(9, "waves") + packet(10, "all")
        + packet(13, STAFF_NAME, "psst") + packet(11, "no") + packet(12, "no") + packet(51) + packet(19, STAFF_NAME)
        + packet(24),
        "player_walk": bytes([PLAYER | BY_PACKET]) + packet(14, 1, 1) + packet(14, 3, 2) + packet(15, 0)
        + packet(14, 0, 1) + packet(25, 2) + packet(27) + packet(27, "y") + packet(56, 5, 5),
        "player_items": bytes([PLAYER | BY_PACKET]) + packet(28) + packet(16, 1) + packet(29, 1, 1)
        + packet(28) + packet(17) + packet(18, 0) + packet(18, 3) + packet(55, 1) + packet(53) + packet(54, 1),
        "player_spells_party": bytes([PLAYER | BY_PACKET]) + packet(60) + packet(61, 1) + packet(57, STAFF_NAME)
        + packet(58) + packet(59),
        "player_quit": bytes([PLAYER]) + packet(62),
        # The answer to the feature offer, once, then once too often.
        "fresh_features": bytes([FRESH | BY_PACKET]) + packet(63, "health", "damage", "target", "itemdetails")
        + packet(2, "feat", "secret") + packet(63, "health") + packet(63, *(["x" * 40] * 40)),
        "player_refused": bytes([PLAYER]) + packet(32, STAFF_NAME) + packet(22, 2) + packet(50, PLAIN_NAME, 4),
        "player_garbage": bytes([PLAYER | 0x30]) + END + packet("") + packet(" 8", "x") + packet(14, 9, 9)
        + packet(16, 0) + packet(15) + packet(4, "a", "b", 4, 0, 0),
        # The staff player: the staff commands and the editors.
        "staff_commands": bytes([STAFF | BY_PACKET]) + packet(11, "staff only") + packet(12, "admins")
        + packet(20, PLAIN_NAME) + packet(21, PLAIN_NAME) + packet(22, 2) + packet(23, 5) + packet(30)
        + packet(31) + packet(36) + packet(52, "Welcome back") + packet(33),
        "staff_discipline": bytes([STAFF | BY_PACKET]) + packet(35, PLAIN_NAME) + packet(33) + packet(34)
        + packet(32, PLAIN_NAME) + packet(50, PLAIN_NAME, 1) + packet(50, STAFF_NAME, 4),
        "staff_upload_map": bytes([STAFF]) + upload_map(),
        "staff_item_editor": bytes([STAFF | BY_PACKET]) + packet(37) + packet(38, 1)
        + packet(39, 1, "Sword", 1, 1, 5, 0, 0) + packet(49, 0, 1),
        "staff_npc_editor": bytes([STAFF | BY_PACKET]) + packet(40) + packet(41, 1)
        + packet(42, 1, "Rat", "Squeak", 1, 10, 0, 3, 50, 1, 1, 2, 2, 2, 2),
        "staff_shop_editor": bytes([STAFF | BY_PACKET]) + packet(43) + packet(44, 1)
        + packet(45, 1, "Store", "Hello", "Bye", 1, *([1, 1, 2, 1] + [0] * 28)),
        "staff_spell_editor": bytes([STAFF | BY_PACKET]) + packet(46) + packet(47, 1)
        + packet(48, 1, "Heal", 1, 5, 0, 1, 0, 10, 0, 0) + packet(49, 3, 1),
    }
    return seeds


def write_server_seeds(out_dir):
    os.makedirs(out_dir, exist_ok=True)
    seeds = server_seeds()
    for name, data in seeds.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
    print("wrote %d seeds to %s" % (len(seeds), out_dir))


if __name__ == "__main__":
    main()
