#!/usr/bin/env python3
"""doc_links_test.py SOURCE_DIR

Every relative link in README.md, CHANGELOG.md and docs/*.md names a file of
the tree, and a link with a #fragment names a heading of its page (GitHub's
anchors: lower case, punctuation dropped, spaces to hyphens). The pages are
installed with the packages, so a dead link is a fault users meet. The
README, where newcomers start, links every page of docs/.
"""
import pathlib
import re
import sys

LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$")
FENCE = re.compile(r"^(```|~~~)")


def prose_lines(path):
    """The page's lines outside fenced code blocks."""
    fenced = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if FENCE.match(line):
            fenced = not fenced
        elif not fenced:
            yield line


def anchors(path):
    """The anchors GitHub gives the page's headings."""
    seen = {}
    result = set()
    for line in prose_lines(path):
        match = HEADING.match(line)
        if not match:
            continue
        text = re.sub(r"[`*_]|\[([^\]]*)\]\([^)]*\)", r"\1", match.group(1)).strip().lower()
        slug = re.sub(r"[^\w\- ]", "", text).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f"{slug}-{count}")
    return result


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    pages = [root / "README.md", root / "CHANGELOG.md", *sorted((root / "docs").glob("*.md"))]
    dead = []
    links = 0
    linked_from_readme = set()
    for page in pages:
        if not page.exists():
            continue
        for number, line in enumerate(prose_lines(page), 1):
            for target in LINK.findall(re.sub(r"`[^`]*`", "", line)):
                if re.match(r"^[a-z]+:", target):
                    continue  # http:, https:, mailto:
                links += 1
                path, _, fragment = target.partition("#")
                file = (page.parent / path).resolve() if path else page
                if page.name == "README.md":
                    linked_from_readme.add(file)
                where = f"{page.relative_to(root)}: ({target})"
                if not file.exists():
                    dead.append(f"{where}: no file {path}")
                elif fragment and file.suffix == ".md" and fragment not in anchors(file):
                    dead.append(f"{where}: no heading #{fragment} in {file.relative_to(root)}")
    for page in pages:
        if page.parent.name == "docs" and page.resolve() not in linked_from_readme:
            dead.append(f"README.md: no link to docs/{page.name}")
    if dead:
        print("dead links:\n  " + "\n  ".join(dead), file=sys.stderr)
        return 1
    print(f"{links} links in {len(pages)} pages resolve")
    return 0


if __name__ == "__main__":
    sys.exit(main())
