#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a merged menu entry and AppStream metainfo file against their English sources.

    translations.py DESKTOP METAINFO SOURCE_DESKTOP SOURCE_METAINFO

Every language the game promises must translate every text a player reads in both files
(menu keywords ending with ';'), the game's name must stay untranslated, and with the
translations taken out, each file must say exactly what its source says.
"""
import re
import sys
import xml.etree.ElementTree as ET

LANGUAGES = ["de", "fr", "es", "it", "pt_BR", "pl", "ru", "zh_CN", "ja"]
DESKTOP_KEYS = ["GenericName", "Comment", "Keywords"]
# What AppStream's rules translate in a metainfo file, as far as ours uses it.
METAINFO_TAGS = {"summary", "developer_name", "p", "li", "caption", "keyword"}
LANG = "{http://www.w3.org/XML/1998/namespace}lang"

problems = []


def problem(text):
    problems.append(text)


def check_desktop(merged, source):
    with open(merged, encoding="utf-8") as f:
        lines = f.read().splitlines()
    with open(source, encoding="utf-8") as f:
        english = f.read().splitlines()
    localised = re.compile(r"^([A-Za-z0-9-]+)\[([^]]+)\]=(.*)$")
    found = {}
    rest = []
    for line in lines:
        m = localised.match(line)
        if m:
            found[(m[1], m[2])] = m[3]
        else:
            rest.append(line)
    if rest != english:
        problem(f"{merged}: without its translations it differs from {source}")
    for key, lang in found:
        if key not in DESKTOP_KEYS:
            problem(f"{merged}: {key}[{lang}] is translated, but {key} stays as it is")
    for lang in LANGUAGES:
        for key in DESKTOP_KEYS:
            value = found.get((key, lang), "")
            if not value.strip():
                problem(f"{merged}: no {key}[{lang}]")
            elif key == "Keywords":
                if not value.endswith(";") or "" in value[:-1].split(";"):
                    problem(f"{merged}: Keywords[{lang}] is not a list ending with ';': {value}")
        generic, comment = found.get(("GenericName", lang)), found.get(("Comment", lang))
        if generic and generic == comment:
            problem(f"{merged}: GenericName[{lang}] and Comment[{lang}] say the same")


def text(element):
    return " ".join("".join(element.itertext()).split())


def strip_translations(element):
    """The element's English shape: (tag, attributes, text, children), translations left out."""
    children = [strip_translations(c) for c in element if LANG not in c.attrib]
    own = " ".join((element.text or "").split())
    return (element.tag, dict(element.attrib), own if not children else "", children)


def check_metainfo(merged, source):
    tree = ET.parse(merged).getroot()
    if strip_translations(tree) != strip_translations(ET.parse(source).getroot()):
        problem(f"{merged}: without its translations it differs from {source}")
    for parent in tree.iter():
        children = list(parent)
        for tag in {c.tag for c in children}:
            english = [c for c in children if c.tag == tag and LANG not in c.attrib]
            if tag not in METAINFO_TAGS:
                if len(english) < len([c for c in children if c.tag == tag]):
                    problem(f"{merged}: <{tag}> is translated, but stays as it is")
                continue
            for lang in LANGUAGES:
                ours = [c for c in children if c.tag == tag and c.attrib.get(LANG) == lang]
                if len(ours) != len(english) or not all(text(c) for c in ours):
                    problem(f"{merged}: {len(ours)} <{tag} xml:lang=\"{lang}\"> for "
                            f"{len(english)} in English, in <{parent.tag}>")


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    check_desktop(sys.argv[1], sys.argv[3])
    check_metainfo(sys.argv[2], sys.argv[4])
    for p in problems:
        print("FAIL:", p, file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"{len(LANGUAGES)} languages translate the menu entry and the metainfo in full")


if __name__ == "__main__":
    main()
