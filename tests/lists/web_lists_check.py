#!/usr/bin/env python3
"""Checks the demo's web lists from outside the program.

  web_lists_check.py schema  KORVENTA MKBBS SOURCE_DIR OUT_DIR
  web_lists_check.py browser KORVENTA MKBBS SOURCE_DIR OUT_DIR

schema:  the demo's JSON list (and one built from hostile names) validates
         against docs/korventa-list.schema.json.
browser: the demo's HTML list is valid HTML5 (html5lib, strict), its policy
         admits exactly its own script, and headless Chromium shows one row
         per listed file with the right texts; a "#q=" fragment leaves
         exactly the matching rows visible; a page built from hostile names
         and descriptions shows them as text and runs none of them.
         Screenshots at phone and desktop widths go to OUT_DIR.

Exit code 77 (skipped) when a tool is missing; scripts/install-test-deps.sh
installs them (chromium, python3-html5lib, python3-jsonschema).
"""
import base64
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
EPOCH = "1765000000"  # the demo's fixed clock


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def make_demo(korventa, mkbbs, source, work, hostile=False):
    """Lays out the sample BBS, runs KORVENTA over it, returns the list dir."""
    bbs = os.path.join(work, "bbs")
    lists = os.path.join(work, "lists")
    os.makedirs(lists)
    subprocess.run([mkbbs, "sample", bbs], check=True, stdout=subprocess.DEVNULL)
    shutil.copy(os.path.join(source, "data", "sample", "KORVENTA.CFG"),
                os.path.join(bbs, "MAX", "KORVENTA.CFG"))
    for name in ("KORVENTA.HDR", "KORVENTA.TRL"):
        shutil.copy(os.path.join(bbs, "MAX", "MISC", name), lists)
    if hostile:
        add_hostile_files(os.path.join(bbs, "FILES", "UTIL"))
    env = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH, OS2_DRIVE_C=bbs, TZ="UTC")
    run = subprocess.run([korventa, r"@C:\MAX\KORVENTA.CFG", "/Q"], cwd=lists, env=env,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if run.returncode != 0:
        fail("korventa ended with %d: %s" % (run.returncode, run.stderr.decode("latin-1")))
    return lists


# Hostile uploads: host names in UTF-8 (as Samba stores them) and their
# FILES.BBS lines in code page 437. (A line that begins with '<' or '"' is a
# comment line of the description file, so the markup sits inside names.)
HOSTILE = [
    ("A<B>&'.ZIP",
     b"<script>document.title='PWNED'</script><img src=x onerror=\"document.title='PWNED'\">"),
    ("Q\"&A\".TXT",
     b"Quotes \" and ' and & and &amp; and </td></tr></table><b>bold</b>"),
    ("M\u00dcLL.ZIP",
     b"Gr\x81\xe1e aus K\x94ln \x01\x1b[1;31mred\x1b[0m \xc9\xcd\xbb"),
]


def add_hostile_files(util):
    with open(os.path.join(util, "FILES.BBS"), "ab") as f:
        for name, description in HOSTILE:
            with open(os.path.join(util, name), "wb") as g:
                g.write(b"x" * 100)
            f.write(name.encode("cp437") + b" " + description + b"\r\n")


def shown_text(cp437_bytes):
    """What the HTML list shows for code-page text: its Unicode characters,
    control bytes as the symbols of the Control Pictures block."""
    out = []
    for ch in cp437_bytes.decode("cp437"):
        code = ord(ch)
        if code < 0x20:
            out.append(chr(0x2400 + code))
        elif code == 0x7F:
            out.append("\u2421")
        else:
            out.append(ch)
    return "".join(out)


# ---------------------------------------------------------------- schema

def check_schema(korventa, mkbbs, source, out):
    try:
        import jsonschema
    except ImportError:
        skip("python3-jsonschema is not installed")
    with open(os.path.join(source, "docs", "korventa-list.schema.json")) as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    for hostile in (False, True):
        with tempfile.TemporaryDirectory(dir=out) as work:
            lists = make_demo(korventa, mkbbs, source, work, hostile)
            with open(os.path.join(lists, "KORVENTA_N.json"), "rb") as f:
                raw = f.read()
            document = json.loads(raw.decode("utf-8"))
            errors = sorted(validator.iter_errors(document), key=lambda e: list(e.path))
            if errors:
                fail("JSON list does not match the schema: %s at %s"
                     % (errors[0].message, list(errors[0].path)))
            files = [f for a in document["areas"] for f in a["files"]]
            if len(files) != document["summary"]["files"]:
                fail("%d files listed, summary says %d" % (len(files), document["summary"]["files"]))
            if hostile:
                by_name = {f["name"]: f for f in files}
                for name, description in HOSTILE:
                    entry = by_name.get(name)
                    if entry is None:
                        fail("hostile file %r missing from the JSON list" % name)
                    if entry["description"] != description.decode("cp437"):
                        fail("description of %r is %r" % (name, entry["description"]))
    print("JSON lists match docs/korventa-list.schema.json")


# ---------------------------------------------------------------- browser

def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


def chromium(binary, profile, *args):
    command = [binary, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
               "--disable-extensions", "--hide-scrollbars", "--user-data-dir=" + profile] + list(args)
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if run.returncode != 0:
        fail("chromium ended with %d: %s" % (run.returncode, run.stderr.decode("utf-8", "replace")))
    return run.stdout.decode("utf-8")


def parse(html5lib, text):
    return html5lib.parse(text, treebuilder="etree", namespaceHTMLElements=False)


def text_of(element):
    return "".join(element.itertext())


def file_rows(tree):
    """The rows of files (not comment lines) of every area table."""
    rows = []
    for section in tree.iter("section"):
        for tbody in section.iter("tbody"):
            for tr in tbody.findall("tr"):
                if "c" not in (tr.get("class") or "").split():
                    rows.append(tr)
    return rows


def check_static(html5lib, raw):
    """Strict HTML5 parse, and a policy that admits the page's script only."""
    try:
        html5lib.HTMLParser(strict=True).parse(raw)
    except Exception as e:  # html5lib raises ParseError with the position
        fail("HTML5 parse error: %s" % e)
    text = raw.decode("utf-8")
    policy = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)"', text)
    scripts = re.findall(r"<script>(.*?)</script>", text, re.S)
    if not policy or len(scripts) != 1:
        fail("expected one policy and one script")
    digest = base64.b64encode(hashlib.sha256(scripts[0].encode("utf-8")).digest()).decode()
    if "'sha256-%s'" % digest not in policy.group(1):
        fail("the policy does not name the script's hash %s: %s" % (digest, policy.group(1)))
    if "default-src 'none'" not in policy.group(1):
        fail("the policy does not forbid other sources: " + policy.group(1))
    # Nothing to load: no src attribute at all, links only within the page.
    for element in parse(html5lib, text).iter():
        if element.get("src") is not None or not (element.get("href") or "#").startswith("#"):
            fail("the page refers to something outside itself: <%s %s>"
                 % (element.tag, element.attrib))


def check_browser(korventa, mkbbs, source, out):
    binary = chromium_binary()
    if not binary:
        skip("chromium is not installed (scripts/install-test-deps.sh installs it)")
    try:
        import html5lib
    except ImportError:
        skip("python3-html5lib is not installed")

    profile = tempfile.mkdtemp(prefix="chromium-", dir=out)
    try:
        demo = os.path.join(out, "demo")
        shutil.rmtree(demo, ignore_errors=True)
        lists = make_demo(korventa, mkbbs, source, demo)
        page = os.path.join(lists, "KORVENTA_N.html")
        with open(page, "rb") as f:
            raw = f.read()
        check_static(html5lib, raw)
        with open(os.path.join(lists, "KORVENTA_N.json"), encoding="utf-8") as f:
            catalogue = json.load(f)
        url = "file://" + page

        # Scripts ran: the filter box is shown, headers became buttons.
        dom = parse(html5lib, chromium(binary, profile, "--dump-dom", url))
        box = [d for d in dom.iter("div") if d.get("id") == "filter"]
        if not box or box[0].get("hidden") is not None:
            fail("the filter box is still hidden: the page's script did not run")
        if not any(True for _ in dom.iter("button")):
            fail("no sort buttons: the page's script did not run")

        # With scripting off the page is what it holds: every row shown, and
        # the filter box, which could not work, hidden. (Chromium cannot dump
        # a page whose scripts are off, so the page itself is read.)
        quiet = parse(html5lib, raw.decode("utf-8"))
        box = [d for d in quiet.iter("div") if d.get("id") == "filter"]
        if not box or box[0].get("hidden") is None:
            fail("without scripting the filter box would show")
        rows = file_rows(quiet)
        if len(rows) != catalogue["summary"]["files"] or any(r.get("hidden") is not None for r in rows):
            fail("without scripting %d rows, not all shown" % len(rows))

        # One row per listed file, with the texts of the catalogue.
        rows = file_rows(dom)
        expected = [(f["name"], f["description"]) for a in catalogue["areas"] for f in a["files"]]
        shown = [(text_of(tr.findall("td")[0]), text_of(tr.findall("td")[4])) for tr in rows]
        if shown != expected:
            fail("rows differ from the catalogue:\n%s\n%s" % (shown, expected))
        if len(rows) != catalogue["summary"]["files"]:
            fail("%d rows for %d files" % (len(rows), catalogue["summary"]["files"]))

        # A #q= fragment leaves exactly the matching rows visible.
        for query, fragment in (("zip", "zip"), ("OS/2 ", "OS%2F2%20"), ("nothing-like-this", "nothing-like-this")):
            dom = parse(html5lib, chromium(binary, profile, "--dump-dom", url + "#q=" + fragment))
            field = [i for i in dom.iter("input") if i.get("id") == "q"]
            rows = file_rows(dom)
            visible = [text_of(tr.findall("td")[0]) for tr in rows if tr.get("hidden") is None]
            wanted = [text_of(tr.findall("td")[0]) for tr in rows
                      if query.strip().lower() in text_of(tr).lower()]
            if visible != wanted:
                fail("#q=%s shows %s, expected %s" % (fragment, visible, wanted))
            sections = [s for s in dom.iter("section") if s.get("hidden") is None]
            if not wanted and sections:
                fail("#q=%s leaves areas without matching files visible" % fragment)
            if not field:
                fail("no filter field")
        print("demo page: %d rows; filters leave exactly the matching rows" % len(expected))

        for width, name in (("390,1600", "phone"), ("1280,1600", "desktop")):
            shot = os.path.join(out, "KORVENTA_N-%s.png" % name)
            chromium(binary, profile, "--window-size=" + width, "--screenshot=" + shot, url)
            if not os.path.getsize(shot):
                fail("empty screenshot " + shot)
            print("screenshot: " + shot)

        # Hostile names and descriptions.
        hostile = os.path.join(out, "hostile")
        shutil.rmtree(hostile, ignore_errors=True)
        lists = make_demo(korventa, mkbbs, source, hostile, hostile=True)
        page = os.path.join(lists, "KORVENTA_N.html")
        with open(page, "rb") as f:
            check_static(html5lib, f.read())
        dom = parse(html5lib, chromium(binary, profile, "--dump-dom", "file://" + page))
        title = dom.find(".//title")
        if title is None or text_of(title) != "Sample BBS":
            fail("the title changed: a script of the descriptions ran")
        if len(list(dom.iter("script"))) != 1 or list(dom.iter("img")) or list(dom.iter("b")):
            fail("a name or description became markup")
        rows = {text_of(tr.findall("td")[0]): tr for tr in file_rows(dom)}
        for name, description in HOSTILE:
            shown_name = shown_text(name.encode("cp437"))
            if shown_name not in rows:
                fail("hostile file %r has no row; rows: %s" % (shown_name, sorted(rows)))
            cell = text_of(rows[shown_name].findall("td")[4])
            if cell != shown_text(description):
                fail("description of %r shows %r, expected %r"
                     % (shown_name, cell, shown_text(description)))
        # Filtering for a code-page letter finds its row.
        dom = parse(html5lib, chromium(binary, profile, "--dump-dom",
                                       "file://" + page + "#q=K%C3%B6ln"))
        visible = [text_of(tr.findall("td")[0]) for tr in file_rows(dom) if tr.get("hidden") is None]
        if visible != ["M\u00dcLL.ZIP"]:
            fail("#q=K\u00f6ln shows %s" % visible)
        print("hostile page: names and descriptions shown as text, no script of theirs ran")
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def main():
    if len(sys.argv) != 6 or sys.argv[1] not in ("schema", "browser"):
        print(__doc__)
        return 2
    mode = sys.argv[1]
    korventa, mkbbs, source, out = (os.path.abspath(a) for a in sys.argv[2:])
    os.makedirs(out, exist_ok=True)
    if mode == "schema":
        check_schema(korventa, mkbbs, source, out)
    else:
        check_browser(korventa, mkbbs, source, out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
