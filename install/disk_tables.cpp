/*
 * Holds the names the copy phase works through, disk by disk, with the marker that identifies each
 * disk and the counts that bound the loops. copylist takes a list from disks and its length from
 * diskcount under the same index, while copyfiles takes the marker from diskmarker, so the three
 * tables must stay in the same disk order. totalfiles is the divisor of the percentage shown while
 * copying.
 */
#include "install/disk_tables.h"

#include <iterator>

// Zeph, a game of trade and exploration among the stars, on its seven disks: the programs and
// overlays, sound drivers, fonts and palettes, pictures (.PIC) and actors (.ACT), sector maps,
// sounds, music, dialogues, tables and scenes, demo recordings and starting saves, and the
// documentation with its viewer MIRAVEL.EXE and the manual MIRAVEL.LEF.
//
// Each list is in copy order. The first name of disk 1 is the installer itself, its second the
// disk's marker; the markers of disks 2-7 are their first names.
namespace install {

// The only list whose marker is not its first name: diskmarker[0] matches disk_1[1].
const char* const disk_1[2] = {
    "INSTALL.EXE",
    "ZEPH.EXE",
};
// The bound is written here and in the header, and the two must agree. Too many names for it do
// not compile, but too few leave null pointers at the end that the counts below still include, and
// CopyFile would build a path from them. Change the bound together with the names.
const char* const disk_2[35] = {
    "MIRAVEL.EXE",  "MIRAVEL.LEF",  "README.TXT",  "ORDER.TXT",  "LICENSE.TXT", "VENDOR.TXT",
    "CHANGES.TXT",  "HINTS.TXT",    "CREDITS.TXT", "ZEPH.CFG",   "SOUND.CFG",   "KEYS.CFG",
    "JOYSTICK.CFG", "ZEPH.BAT",     "SETUP.BAT",   "ZEPH.ICO",   "ZEPH.PIF",    "MOUSE.DRV",
    "EMS.DRV",      "HISCORE.DAT",  "ZEPH.OVL",    "ZEPHAI.OVL", "ZEPHGFX.OVL", "MAPEDIT.EXE",
    "ADLIB.DRV",    "SBLASTER.DRV", "PCSPKR.DRV",  "SMALL.FNT",  "LARGE.FNT",   "COCKPIT.FNT",
    "RUNES.FNT",    "DEFAULT.PAL",  "SPACE.PAL",   "PLANET.PAL", "NIGHT.PAL",
};
// Reordering names inside a list changes only the copy order, since the marker is kept apart in
// diskmarker. Renaming TITLE.PIC or moving it to another disk needs the same change there.
const char* const disk_3[30] = {
    "TITLE.PIC",    "BRIDGE.PIC",   "STARPORT.PIC", "HANGAR.PIC",   "MARKET.PIC", "CANTINA.PIC",
    "SHIPYARD.PIC", "OBSERVAT.PIC", "ENGROOM.PIC",  "CARGOBAY.PIC", "MEDBAY.PIC", "BARRACKS.PIC",
    "ARMORY.PIC",   "LIBRARY.PIC",  "COUNCIL.PIC",  "TEMPLE.PIC",   "DESERT.PIC", "ICEWORLD.PIC",
    "JUNGLE.PIC",   "OCEAN.PIC",    "VOLCANO.PIC",  "RUINS.PIC",    "CITY.PIC",   "MOONBASE.PIC",
    "NEBULA1.PIC",  "NEBULA2.PIC",  "GALAXY.PIC",   "ENDING.PIC",   "DEFEAT.PIC", "VICTORY.PIC",
};
// The files of all disks land in one directory, so a full name used twice would overwrite the
// earlier copy. CREDITS.PIC, CREDITS.TXT and CREDITS.MUS differ by their extension alone.
const char* const disk_4[8] = {
    "CREDITS.PIC", "LOGO.PIC",  "DOCK.PIC", "MAPBACK.PIC",
    "PANEL.PIC",   "ALERT.PAL", "FADE.PAL", "CARGO.DA",
};
// PILOT.DLG marks this disk and PILOT.ACT marks disk 7, so the extension is needed to tell the two
// disks apart.
const char* const disk_5[16] = {
    "PILOT.DLG",    "TRADER.DLG",  "PIRATE.DLG",   "ROBOT.DLG",    "GUARD.DLG",  "MEDIC.DLG",
    "ENVOY.DLG",    "ADMIRAL.DLG", "CADET.DLG",    "PRIEST.DLG",   "ORACLE.DLG", "CAPTAIN.DLG",
    "GOVERNOR.DLG", "ALIEN.DLG",   "SMUGGLER.DLG", "MERCHANT.DLG",
};
// With this list done, 118 of the 268 files are loaded and the screen shows 11800 / 268 = 44%.
const char* const disk_6[27] = {
    "THEME.MUS",   "BATTLE.MUS",  "TRADE.MUS",   "CALM.MUS",    "MYSTERY.MUS", "VICTORY.MUS",
    "DEFEAT.MUS",  "CANTINA.MUS", "HYPER.MUS",   "DOCKING.MUS", "FINALE.MUS",  "CREDITS.MUS",
    "GALAXY.DAT",  "NAMES.DAT",   "SPRITES.DAT", "TILES.DAT",   "EVENTS.DAT",  "NEWS.DAT",
    "LOGBOOK.DAT", "CREW.DAT",    "HULLS.DAT",   "ENGINES.DAT", "ORBITS.DAT",  "STATIONS.DAT",
    "RUMOURS.DAT", "TEXTS.DAT",   "CHEER.SND",
};
// More than half of all the names, so this disk alone takes the percentage from 44 to 100.
// Progress counts files, not bytes.
const char* const disk_7[150] = {
    "PILOT.ACT",   "SECT01.MAP",   "SECT02.MAP",   "SECT03.MAP",   "SECT04.MAP",   "SECT05.MAP",
    "SECT06.MAP",  "SECT07.MAP",   "SECT08.MAP",   "SECT09.MAP",   "SECT10.MAP",   "SECT11.MAP",
    "SECT12.MAP",  "SECT13.MAP",   "SECT14.MAP",   "SECT15.MAP",   "SECT16.MAP",   "TRADER.ACT",
    "PIRATE.ACT",  "ROBOT.ACT",    "DRONE.ACT",    "MINER.ACT",    "GUARD.ACT",    "MEDIC.ACT",
    "ENVOY.ACT",   "SMUGGLER.ACT", "ADMIRAL.ACT",  "CADET.ACT",    "ENGINEER.ACT", "NAVIGATR.ACT",
    "GUNNER.ACT",  "MERCHANT.ACT", "PRIEST.ACT",   "ORACLE.ACT",   "SCAVENGR.ACT", "SENTRY.ACT",
    "FIGHTER.ACT", "FREIGHTR.ACT", "CRUISER.ACT",  "SCOUT.ACT",    "CORVETTE.ACT", "TANKER.ACT",
    "SHUTTLE.ACT", "LANCER.ACT",   "ALARM.SND",    "BLAST.SND",    "BEEP.SND",     "DOCKING.SND",
    "ENGINE.SND",  "HYPER.SND",    "CLICK.SND",    "WARP.SND",     "HULLHIT.SND",  "SHIELDUP.SND",
    "COINS.SND",   "DOOR.SND",     "RADIO.SND",    "SCANNER.SND",  "TRACTOR.SND",  "LAUNCH.SND",
    "LANDING.SND", "EJECT.SND",    "CHIME.SND",    "SIREN.SND",    "STATIC.SND",   "GULP.SND",
    "ROAR.SND",    "DEMO01.REC",   "DEMO02.REC",   "DEMO03.REC",   "DEMO04.REC",   "DEMO05.REC",
    "DEMO06.REC",  "DEMO07.REC",   "DEMO08.REC",   "DEMO09.REC",   "DEMO10.REC",   "DEMO11.REC",
    "DEMO12.REC",  "SECT17.MAP",   "SECT18.MAP",   "SECT19.MAP",   "SECT20.MAP",   "SECT21.MAP",
    "SECT22.MAP",  "SECT23.MAP",   "SECT24.MAP",   "SECT25.MAP",   "SECT26.MAP",   "SECT27.MAP",
    "SECT28.MAP",  "SECT29.MAP",   "SECT30.MAP",   "STAR .MAP",    "RAIDER.ACT",   "HAULER.ACT",
    "COURIER.ACT", "BEACON.ACT",   "PROBE.ACT",    "SATELLIT.ACT", "ASTEROID.ACT", "COMET.ACT",
    "WRECK.ACT",   "MINE.ACT",     "TURRET.ACT",   "PORTAL.ACT",   "EXPLOSN.ACT",  "SHIELD.ACT",
    "LASER.ACT",   "TORPEDO.ACT",  "MISSILE.ACT",  "PLASMA.ACT",   "SPARK.ACT",    "THRUSTER.ACT",
    "DEBRIS.ACT",  "NEBULA.ACT",   "CAPTAIN.ACT",  "GOVERNOR.ACT", "ALIEN.ACT",    "HELM.ACT",
    "PRICES.TBL",  "GOODS.TBL",    "SHIPS.TBL",    "WEAPONS.TBL",  "RANKS.TBL",    "PLANETS.TBL",
    "ROUTES.TBL",  "FACTIONS.TBL", "MISSIONS.TBL", "LOOT.TBL",     "INTRO.SCN",    "LAUNCH.SCN",
    "DOCK1.SCN",   "DOCK2.SCN",    "JUMP.SCN",     "BATTLE1.SCN",  "BATTLE2.SCN",  "TRIAL.SCN",
    "ESCAPE.SCN",  "FINALE.SCN",   "START01.SAV",  "START02.SAV",  "START03.SAV",  "START04.SAV",
    "START05.SAV", "START06.SAV",  "START07.SAV",  "START08.SAV",  "START09.SAV",  "START10.SAV",
};

// In disk order, index 0 for disk 1. A marker must be on its own disk and on no other, or a wrong
// disk would be accepted. The case differs from the lists, which does not matter to DOS when it
// looks up a name.
const char* const diskmarker[7] = {
    "zeph.exe", "miravel.exe", "title.pic", "credits.pic", "pilot.dlg", "theme.mus", "pilot.act",
};

// Each array becomes a plain pointer here and loses its length, which is why diskcount goes with
// it. For example, disks[1][0] is "MIRAVEL.EXE".
const char* const* const disks[7] = {disk_1, disk_2, disk_3, disk_4, disk_5, disk_6, disk_7};
// Taken from the array types at compile time, so a changed bound carries through by itself. The
// braces accept the conversion to short because each value is a constant that fits.
const short diskcount[7] = {std::size(disk_1), std::size(disk_2), std::size(disk_3),
                            std::size(disk_4), std::size(disk_5), std::size(disk_6),
                            std::size(disk_7)};
// 2 + 35 + 30 + 8 + 16 + 27 + 150 = 268. A list added to disks must be added to this sum too, or
// the percentage would pass 100.
const short totalfiles = std::size(disk_1) + std::size(disk_2) + std::size(disk_3) +
                         std::size(disk_4) + std::size(disk_5) + std::size(disk_6) +
                         std::size(disk_7);

}  // namespace install
