#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets under fuzz/corpus/.

Run from anywhere: python3 fuzz/make_seeds.py. The seeds are committed; rerun
this after adding a golden case or changing an input layout of a target.
"""
import hashlib
import pathlib
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"


def write_seeds(target, seeds):
    directory = CORPUS / target
    directory.mkdir(parents=True, exist_ok=True)
    for old in directory.iterdir():
        old.unlink()
    for name, data in seeds:
        digest = hashlib.sha1(data).hexdigest()[:8]
        (directory / f"{name}-{digest}").write_bytes(data)


def run_input(args, stdin, chunk=1, on_device=False):
    """fuzz_run: argument length, chunk byte, NUL-separated argv, stdin."""
    block = b"\0".join(a.encode("latin-1") for a in args)
    assert len(block) < 256
    flags = (chunk - 1) | (0x80 if on_device else 0)
    return bytes([len(block), flags]) + block + stdin


def run_seeds():
    seeds = []
    golden = ROOT / "tests" / "report" / "golden"
    for i, case in enumerate(sorted(p for p in golden.iterdir() if p.is_dir())):
        args = [line for line in (case / "args").read_text("latin-1").split("\n") if line]
        stdin = (case / "input").read_bytes()
        seeds.append((case.name, run_input(args, stdin, chunk=1 + (i * 7) % 128, on_device=i % 3 == 0)))
    log = (ROOT / "examples" / "activity.log").read_bytes()
    for args in ([], ["-i"], ["-v"], ["-j"], ["-s"], ["-s", "-j"], ["-j", "-i", "-v"], ["-x"],
                 ["-x", "-j"]):
        seeds.append(("activity" + "".join(args), run_input(args, log, chunk=13)))
    line = b"EDIT         session-01        00:00:05.00 000A 0003 0032"
    extras = [
        ("cr-only", [], b"A\rB\r\rC"),
        ("lone-lf", ["-v"], b"ab\ncd\n\r\n"),
        ("end-mark", ["-v"], line + b"\r\n\x1a" + line + b"\r\n"),
        ("long-line", ["-i"], b"L" * 100 + b"\r\n" + b"M" * 81 + b"\r\n"),
        ("high-bytes", ["-s"], b"\xff\x00\t" * 30 + b"\r\n"),
        ("counts", ["-v"], line + b"    4\r\n" + line + b" 2.5\r\n" + line + b" -1\r\n"
         + line + b" 1E38\r\n"),
        ("bad-option-long", ["-" + "q" * 90], b""),
        ("option-tab", ["-i\t-v", "", "/J"], line + b"\r\n"),
        ("quoted", ['"-i"'], b""),
    ]
    for name, args, stdin in extras:
        seeds.append((name, run_input(args, stdin, chunk=3)))
    return seeds


def parse_number_seeds():
    texts = ["12", "  12", "12  ", "", "   ", "-5", "+3", "1.5", ".5", "5.", ".", "-.", "-",
             "1e2", "1E$A", "1e$a", "1,5", "12a", " 1 2", "\t12", "1e", "1e+", "1e64", "00012",
             "2E38", "1E38", "-1E38", "0E50", "0E38", "1E-63", "1E-64", "1E$3F", "1E-$3F",
             ".00001", ".0001", "1E9", "0.001", "1.7014118346E38", "2.9387358771E-39",
             "123456", "99999", "1E$", "5E-1x"]
    return [(f"text{i}", t.encode("latin-1")) for i, t in enumerate(texts)]


def text_forms_input(value, width=0, decimals=0, hundredths=0, runs=1, count=None):
    """fuzz_text_forms: width and decimals, a double, hundredths, runs - 1, a call count."""
    data = (bytes([(width << 4) | decimals]) + struct.pack("<d", value)
            + struct.pack("<I", hundredths) + bytes([runs - 1]))
    return data if count is None else data + struct.pack("<H", count)


def text_forms_seeds():
    fixed = [(2.5, 7, 0), (-2.5, 7, 0), (0.5, 7, 0), (99999.5, 7, 0), (0.125, 9, 2),
             (0.0625, 9, 2), (-0.001, 9, 2), (-0.006, 9, 2), (100, 9, 2), (0, 9, 2),
             (1.25, 10, 1), (-1.25, 10, 1), (0.25, 10, 1), (12.25, 10, 1), (14.25, 10, 1),
             (1234567.25, 10, 1), (1234567890.123, 10, 1), (123456789012345, 10, 1),
             (0, 10, 1), (1.7014118346046923e38, 10, 1), (2.938735877055719e-39, 9, 11),
             (9.5, 7, 0), (999999.995, 9, 2), (0.29, 9, 2)]
    seeds = [(f"fixed{i}", text_forms_input(v, w, d)) for i, (v, w, d) in enumerate(fixed)]
    times = [0, 6.25, 75, 3725.5, 59.999, 1.239, 3600, 360000, 0.29, 362439.99, -1, 10.9, 255,
             65536.5, -644337.76]
    seeds += [(f"time{i}", text_forms_input(v, 9, 2)) for i, v in enumerate(times)]
    seeds += [(f"digits{i}", text_forms_input(1.0, 7, 0, h, r))
              for i, (h, r) in enumerate([(29, 1), (36243999, 3), (35999999, 255), (1, 7)])]
    # Lines of one run: ties either way, a carry, the largest time, the largest
    # and the smallest counts; the doubles a time and counts of their own.
    one_run = [(12.25, 1225, 0xFFFF), (14.25, 1425, 0), (0.95, 95, 1), (362439.99, 36243999, 0xFFFF),
               (65535.0, 9999996, 65535), (1.5, 5, 12), (-0.0, 0, 0), (65536.0, 36244000 + 1425, 7)]
    seeds += [(f"one-run{i}", text_forms_input(v, 10, 1, h, 1, c))
              for i, (v, h, c) in enumerate(one_run)]
    return seeds


def read_line_seeds():
    """fuzz_read_line: buffer byte, kept byte, the bytes read."""
    log = (ROOT / "examples" / "activity.log").read_bytes()
    line = b"EDIT         session-01        00:00:05.00 000A 0003 0032"
    inputs = [
        ("activity-10000", 0x80, 0, log),
        ("activity-61", 60, 0, log),
        ("activity-1", 0, 0, log[:400]),
        ("lf-ends", 0x80, 0, log.replace(b"\r\n", b"\n")),
        ("cr-only", 7, 0, b"A\rB\r\rC"),
        ("tabs", 0x80, 0, (line + b"\t\r\n") * 3),
        ("bom", 0x80, 0, b"\xef\xbb\xbf" + line + b"\r\n" + line + b"\r\n"),
        ("end-mark", 0x80, 0, line + b"\r\n\x1a" + line + b"\r\n"),
        ("long-line", 0x80, 0xC7, b"L" * 100 + b"\r\n" + b"M" * 81 + b"\r\n"),
        ("cr-at-buffer-end", 63, 0, (line + b"\r\n") * 4),
    ]
    return [(name, bytes([buffer, kept]) + data) for name, buffer, kept, data in inputs]


if __name__ == "__main__":
    write_seeds("run", run_seeds())
    write_seeds("parse_number", parse_number_seeds())
    write_seeds("text_forms", text_forms_seeds())
    write_seeds("read_line", read_line_seeds())
