#!/usr/bin/env python3
"""Writes examples/sample.pdf: a two-page document with a heading, body text, a ruled table and a
filled box, small enough to read by eye and to convert in a second."""
import pathlib
import zlib

PAGE_W, PAGE_H = 595, 842  # A4


def text(x, y, size, font, s):
    s = s.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)")
    return f"BT /{font} {size} Tf {x} {y} Td ({s}) Tj ET\n"


def page_one():
    c = "0.12 0.29 0.49 rg\n" + text(72, 770, 22, "F2", "Quillmark sample document")
    c += "0 0 0 rg\n"
    body = [
        "This small PDF ships with Quillmark so that a fresh checkout has something to convert.",
        "It holds a heading, running text in two fonts, a ruled table and a shaded box, which",
        "together touch the main paths of the converter: text, lines and vector graphics.",
    ]
    y = 735
    for line in body:
        c += text(72, y, 11, "F1", line)
        y -= 15
    c += text(72, y - 10, 11, "F3", "Italic text shows that styles survive the conversion.")
    # a ruled table, three columns by four rows
    left, top, widths, row_h = 72, 640, [150, 120, 120], 22
    rows = [("Item", "Quantity", "Price"), ("Paper", "500", "4.20"),
            ("Toner", "2", "61.00"), ("Stapler", "1", "12.50")]
    c += "0.85 0.9 0.96 rg\n" f"{left} {top - row_h} {sum(widths)} {row_h} re f\n0 0 0 rg\n"
    c += "0.6 w\n"
    for r in range(len(rows) + 1):
        yy = top - r * row_h
        c += f"{left} {yy} m {left + sum(widths)} {yy} l S\n"
    x = left
    for w in widths + [0]:
        c += f"{x} {top} m {x} {top - len(rows) * row_h} l S\n"
        x += w
    for r, row in enumerate(rows):
        x = left
        for i, cell in enumerate(row):
            c += text(x + 6, top - r * row_h - 15, 10, "F2" if r == 0 else "F1", cell)
            x += widths[i]
    c += "1 0.95 0.8 rg 72 420 451 90 re f\n0.8 0.5 0 RG 1.5 w 72 420 451 90 re S\n0 0 0 rg\n"
    c += text(90, 480, 12, "F2", "Note")
    c += text(90, 460, 11, "F1", "Boxes and rules are drawn as shapes behind the text.")
    c += text(72, 60, 9, "F1", "Page 1")
    return c


def page_two():
    c = text(72, 770, 16, "F2", "Second page")
    y = 740
    for i in range(1, 13):
        c += text(72, y, 11, "F1", f"Line {i}: the quick brown fox jumps over the lazy dog.")
        y -= 16
    c += text(72, 60, 9, "F1", "Page 2")
    return c


def build():
    contents = [page_one(), page_two()]
    objs = ["<< /Type /Catalog /Pages 2 0 R >>", None,
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Oblique /Encoding /WinAnsiEncoding >>"]
    kids = []
    streams = []
    for content in contents:
        data = zlib.compress(content.encode("latin-1"))
        page_no = len(objs) + 1
        kids.append(f"{page_no} 0 R")
        objs.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {PAGE_W} {PAGE_H}] "
                    f"/Resources << /Font << /F1 3 0 R /F2 4 0 R /F3 5 0 R >> >> "
                    f"/Contents {page_no + 1} 0 R >>")
        objs.append(data)
    objs[1] = f"<< /Type /Pages /Kids [{' '.join(kids)}] /Count {len(kids)} >>"
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, obj in enumerate(objs, 1):
        offsets.append(len(out))
        out += f"{i} 0 obj\n".encode()
        if isinstance(obj, bytes):
            out += f"<< /Length {len(obj)} /Filter /FlateDecode >>\nstream\n".encode() + obj
            out += b"\nendstream"
        else:
            out += obj.encode()
        out += b"\nendobj\n"
    xref = len(out)
    out += f"xref\n0 {len(objs) + 1}\n0000000000 65535 f \n".encode()
    for off in offsets:
        out += f"{off:010d} 00000 n \n".encode()
    out += (f"trailer\n<< /Size {len(objs) + 1} /Root 1 0 R /Info << /Title (Quillmark sample) >> >>\n"
            f"startxref\n{xref}\n%%EOF\n").encode()
    return bytes(out)


if __name__ == "__main__":
    target = pathlib.Path(__file__).with_name("sample.pdf")
    target.write_bytes(build())
    print(target)
