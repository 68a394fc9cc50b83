#!/usr/bin/env python3
"""The delivered language files and the check that every resource key the programs use has its texts.

A text the user reads is written in the code as a resource key: "_", one kind letter, and the
identifier ("_sSave", "_aSave" and "_lSave" all name the identifier "Save"). The texts live in
lang/source/: the records of the document kinds (records.csv, kept as they are loaded) and the
texts of the identifiers (texts-*.txt, one line each: identifier, English text and Portuguese
(Portugal) text, separated by a TAB; lines starting with "#" and empty lines are ignored). Both
delivered files, lang/langsource-utf8.csv and lang/langsource.csv (Latin-1), are made from them
here, so they never disagree.

English needs no text when the key made readable ("_" become blanks) is the English text: its row
stays empty and the programs show the readable key. Where the readable key is not good English the
English text is carried as an "EN.US" pair and shown instead.

usage:
  langsource.py make      writes both delivered files from lang/source
  langsource.py check     fails when a used key lacks an English or Portuguese text, when a source
                          line is malformed, or when the delivered files are not those `make` writes
  langsource.py keys      prints the identifiers the sources use, one a line
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOURCE = os.path.join(ROOT, "lang", "source")
UTF8_FILE = os.path.join(ROOT, "lang", "langsource-utf8.csv")
LATIN_FILE = os.path.join(ROOT, "lang", "langsource.csv")
HEADER = "type;key;id;lang1;text1;lang2;text2;lang3;text3;lang4;text4;lang5;text5;lang6;text6;lang7;text7;lang8;text8"
RECORD_TYPE = "TXT"
TEXT_MAX = 500   # characters of one translation the loader keeps

# The folders whose programs show texts; their tests/ folders use keys of their own fixtures.
CODE_FOLDERS = ["foundation", "htmlui", "datatables", "docengine", "appshell", "importviews", "auditfile",
                "docviews", "stockviews", "partyviews", "appfront", "kelm-app", "kelm-menu", "kelm-pos",
                "kelm-admin", "mailer", "siteinstaller", "netclients"]
# Kind letters of resource keys. A key's identifier starts with a capital or a digit, except the
# number words the amount in words is spelled with ("_sone", "_stwenty", "_sand", ...).
KINDS = "saledn"
# A whole C++ string literal that is a key: the identifier ends where formatting or a separator starts.
CPP_KEY = re.compile(r'"(_[' + KINDS + r'][A-Z0-9](?:[^"\\|:;<>\n]*[^"\\|:;<>\s])?|_s[a-z][a-z_]*)"')
# Names that look like "_s" keys of lower-case words but are column-name suffixes.
NOT_KEYS = {"er_rfi", "id", "rc", "ubject", "qno", "el", "er"}
# In the pages' templates and scripts a key stands in the text ("$$_sTotal_Amount:", "{1 _sMenu}").
WEB_KEY = re.compile(r"(?<![A-Za-z0-9_$])\$*(_[" + KINDS + r"][A-Z][A-Za-z0-9_'/-]*(?:\.[A-Za-z0-9_'/-]+)*)")
WEB_EXTENSIONS = (".html", ".htm", ".js")


def readable(identifier):
    return identifier.replace("_", " ")


def code_keys():
    """{identifier: first place it is used} over the programs' C++ sources."""
    found = {}
    for folder in CODE_FOLDERS:
        for base, dirs, files in os.walk(os.path.join(ROOT, folder)):
            dirs[:] = [d for d in dirs if d != "tests"]
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        for match in CPP_KEY.finditer(line):
                            identifier = match.group(1)[2:]
                            if identifier in NOT_KEYS:
                                continue
                            found.setdefault(identifier, "%s:%d" % (os.path.relpath(path, ROOT), number))
    return found


def web_keys():
    found = {}
    for top in ("html", "includes"):
        for base, dirs, files in os.walk(os.path.join(ROOT, "www", top)):
            for name in sorted(files):
                if not name.endswith(WEB_EXTENSIONS):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        for match in WEB_KEY.finditer(line):
                            identifier = match.group(1)[2:].rstrip("'")
                            found.setdefault(identifier, "%s:%d" % (os.path.relpath(path, ROOT), number))
    return found


def used_keys():
    found = web_keys()
    found.update(code_keys())
    return found


def read_texts(problems):
    """{identifier: (English, Portuguese)} from the texts-*.txt files; malformed lines go to problems."""
    texts = {}
    names = sorted(n for n in os.listdir(SOURCE) if n.startswith("texts-") and n.endswith(".txt"))
    for name in names:
        with open(os.path.join(SOURCE, name), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\n").rstrip("\r")
                if not line or line.startswith("#"):
                    continue
                where = "lang/source/%s:%d" % (name, number)
                parts = line.split("\t")
                if len(parts) != 3 or not all(p.strip() for p in parts):
                    problems.append("%s: not identifier<TAB>English<TAB>Portuguese" % where)
                    continue
                identifier, english, portuguese = (p.strip() for p in parts)
                if identifier in texts:
                    problems.append("%s: %s is given twice" % (where, identifier))
                    continue
                for text in (english, portuguese):
                    if len(text) > TEXT_MAX:
                        problems.append("%s: a text longer than %d characters" % (where, TEXT_MAX))
                    try:
                        text.encode("latin-1")
                    except UnicodeEncodeError:
                        problems.append("%s: a character the Latin-1 file cannot carry" % where)
                texts[identifier] = (english, portuguese)
    return texts


def field(text):
    """A text as one field of the loader's format: its separator, quotes, backslashes and the start of
    a character reference written as references, so the loader reads the text back unchanged."""
    out = []
    for i, c in enumerate(text):
        if c in ';"\\' or (c == "&" and text[i + 1:i + 2] == "#"):
            out.append("&#%d;" % ord(c))
        else:
            out.append(c)
    return "".join(out)


def delivered_text(problems):
    with open(os.path.join(SOURCE, "records.csv"), encoding="utf-8") as f:
        records = [line.rstrip("\n") for line in f if line.strip()]
    texts = read_texts(problems)
    lines = [HEADER] + records
    # The strings table compares ids without regard to case and holds one row of an id per language:
    # an id the document kinds' records already name ("Invoice"), or one that differs from another
    # only in case ("CHRONOPOST"), is looked up in the row of the first.
    taken = {record.split(";")[2].lower() for record in records if len(record.split(";")) > 2}
    for identifier in sorted(texts):
        if identifier.lower() in taken:
            continue
        taken.add(identifier.lower())
        english, portuguese = texts[identifier]
        record = [RECORD_TYPE, "", field(identifier)]
        if english != readable(identifier):
            record += ["EN.US", field(english)]
        record += ["PT", field(portuguese)]
        lines.append(";".join(record))
    return "\n".join(lines) + "\n", texts


def make():
    problems = []
    text, _ = delivered_text(problems)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    with open(UTF8_FILE, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    with open(LATIN_FILE, "w", encoding="latin-1", newline="\n") as f:
        f.write(text)
    return 0


def check():
    problems = []
    text, texts = delivered_text(problems)
    used = used_keys()
    missing = sorted(i for i in used if i not in texts)
    for identifier in missing:
        problems.append("%s: no English and Portuguese text for %s" % (used[identifier], identifier))
    for path, encoding in ((UTF8_FILE, "utf-8"), (LATIN_FILE, "latin-1")):
        with open(path, encoding=encoding, newline="") as f:
            if f.read() != text:
                problems.append("%s is not what lang/source makes: run scripts/lib/langsource.py make"
                                % os.path.relpath(path, ROOT))
    if problems:
        print("\n".join(problems))
        print("%d keys used, %d without texts" % (len(used), len(missing)))
        return 1
    print("%d keys used, each with its English and Portuguese text" % len(used))
    return 0


def main(argv):
    if len(argv) != 2 or argv[1] not in ("make", "check", "keys"):
        print(__doc__, file=sys.stderr)
        return 2
    if argv[1] == "make":
        return make()
    if argv[1] == "check":
        return check()
    for identifier in sorted(used_keys()):
        print(identifier)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
