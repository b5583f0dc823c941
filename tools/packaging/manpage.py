#!/usr/bin/env python3
"""Writes the game's manual page from what `ridgeline --help` and `--version` print, so the page
never falls behind the options."""
import argparse
import re
import subprocess
import sys


def roff(text):
    """Plain text made safe for a roff line."""
    text = text.replace("\\", "\\\\").replace("-", "\\-")
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def options_of(help_text):
    """(flags, meaning) pairs of the help's options block; a meaning may continue on the next lines."""
    pairs = []
    in_options = False
    for line in help_text.splitlines():
        if line.strip() == "options:":
            in_options = True
            continue
        if not in_options or not line.strip():
            continue
        m = re.match(r"^  (-\S.*?)(?:\s{2,}(.*))?$", line)
        if m:
            pairs.append([m.group(1).strip(), (m.group(2) or "").strip()])
        elif pairs:
            pairs[-1][1] = (pairs[-1][1] + " " + line.strip()).strip()
    return pairs


def page(help_text, version_line, date):
    version = version_line.split()[-1] if version_line.split() else ""
    out = [
        f'.TH RIDGELINE 6 "{date}" "ridgeline {roff(version)}" "Games"',
        ".SH NAME",
        "ridgeline \\- a side\\-view physics motorbike trial game",
        ".SH SYNOPSIS",
        ".B ridgeline",
        "[\\fIoptions\\fR]",
        ".SH DESCRIPTION",
        "Ride a physics\\-simulated motorbike with a rag\\-doll rider over ninety hilly levels in ten",
        "chapters, from the start to the finish before the clock runs out. Scores, stars and coins buy",
        "better bikes, rider gear and extra time in the garage.",
        ".PP",
        "Arrow keys lean the bike (tilt steering) or press the control buttons (touch steering); Up and",
        "Down are throttle and brake; R restarts the level at once; Escape or Backspace is the back",
        "key; F11 toggles full screen. The mouse and a touchscreen give touches; a gamepad's left",
        "stick leans, A and B are throttle and brake, Y restarts.",
        ".SH OPTIONS",
    ]
    for flags, meaning in options_of(help_text):
        out += [".TP", "\\fB" + roff(flags) + "\\fR", roff(meaning)]
    out += [
        ".SH FILES",
        ".TP",
        "\\fI$XDG_DATA_HOME/ridgeline/\\fR (else \\fI~/.local/share/ridgeline/\\fR)",
        "the player's profile (progress, coins, settings); \\fB\\-\\-data\\-dir\\fR chooses another folder.",
        ".TP",
        "\\fI$XDG_CONFIG_HOME/ridgeline/settings.ini\\fR (else \\fI~/.config/ridgeline/settings.ini\\fR)",
        "the package name and the web site the game opens pages on.",
        ".SH ENVIRONMENT",
        ".TP",
        ".B RIDGELINE_ASSETS",
        "the folder of pictures, sounds and the font, instead of the installed one.",
        ".TP",
        ".B SDL_VIDEODRIVER",
        "with no display the game draws offscreen when asked for frames or a screenshot.",
        ".SH EXIT STATUS",
        "0 on success; 1 when the game could not start or a requested picture was not written;",
        "2 for a bad command line or input script.",
    ]
    return "\n".join(out) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--binary", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--date", default="2026-12-24")
    a = ap.parse_args()
    run = lambda flag: subprocess.run([a.binary, flag], check=True, capture_output=True, text=True).stdout
    help_text, version_line = run("--help"), run("--version").strip()
    if not options_of(help_text):
        sys.exit(f"manpage: no options found in the output of {a.binary} --help")
    with open(a.out, "w", encoding="utf-8") as f:
        f.write(page(help_text, version_line, a.date))


if __name__ == "__main__":
    main()
