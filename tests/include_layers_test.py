#!/usr/bin/env python3
"""The layer check itself: every kind of upward arrow is caught, and the
arrows the layers allow pass."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_layers  # noqa: E402


def tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


class IncludeLayers(unittest.TestCase):
    def problems(self, files):
        with tempfile.TemporaryDirectory() as root:
            tree(root, files)
            return include_layers.check_includes(root)

    def test_downward_and_own_folder_pass(self):
        self.assertEqual(
            self.problems({
                "platform/host.h": '#include "platform/rc.h"\n',
                "model/records.h": '#include "platform/country.h"\n',
                "collect/collect.h": '#include "sorting/sorting.h"\n#include <vector>\n',
                "driver/run.cc": '#include "ipf/ipf.h"\n#include "areas/areas.h"\n',
                "datetool/datetool.cc": '#include "model/records.h"\n',
            }), [])

    def test_every_upward_or_sideways_arrow_is_named(self):
        cases = [
            ("model/records.h", '#include "lists/format.h"\n'),  # up
            ("config/config.h", '#include "areas/areas.h"\n'),  # same layer
            ("lists/all.cc", '#include "driver/korventa_run.h"\n'),  # to the top
            ("datetool/d.cc", '#include "collect/collect.h"\n'),  # beside: only platform, model
            ("driver/run.cc", '#include "datetool/datetool.h"\n'),  # into the tool
            ("lists/x.cc", '#include "nowhere/x.h"\n'),  # no such layer
        ]
        for path, line in cases:
            with self.subTest(path=path):
                found = self.problems({path: "// first\n" + line})
                self.assertEqual(found, [f"{path}:2: {path.split('/')[0]} includes {line.strip()}"])

    def test_folder_in_no_layer(self):
        found = self.problems({"filelists/a.h": "\n"})
        self.assertEqual(len(found), 1)
        self.assertTrue(found[0].startswith("filelists/: a folder in no layer"))

    def test_library_links(self):
        with tempfile.TemporaryDirectory() as root:
            cmake = os.path.join(root, "CMakeLists.txt")
            tree(root, {"CMakeLists.txt":
                        "korventa_library(model kv_platform)\n"
                        "korventa_library(collect kv_sorting kv_lists\n"
                        "                 LibArchive::LibArchive)\n"
                        "korventa_library(config kv_areas)\n"})
            self.assertEqual(include_layers.check_links(cmake), [
                "CMakeLists.txt: kv_collect links kv_lists",
                "CMakeLists.txt: kv_config links kv_areas",
            ])


if __name__ == "__main__":
    unittest.main()
