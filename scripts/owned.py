"""What a generator owns: the files it made, listed in a manifest beside them.

A generator writes into a scratch folder first. Only when it has run to the end are its files put in
place: files it made last time and no longer makes are removed, the new ones copied over (an
unchanged file is left as it is), and the manifest `.made-by-<script>` written, each file with a
hash of what was written. A file the manifest does not list is someone's own (a hand-made level,
hero or screen), and so is a listed one changed since (a generated screen edited by hand): it is
never removed or written over. The script says so and leaves it out of its manifest; delete the
file to have it made again.

    with owned.Output(dest, "make-levels") as folder:
        ...write files under folder...

`python3 scripts/owned.py compare MADE DEST SCRIPT LABEL` compares a fresh run (in MADE) with what is
committed (in DEST), looking only at the generator's own files; scripts/check-levels and
scripts/check-art use it.
"""
import filecmp
import hashlib
import os
import shutil
import sys
import tempfile


def manifest_name(script):
    return ".made-by-" + script


def read_hashes(folder, script):
    """address -> hash of the file as the script wrote it; None when there is no manifest."""
    path = os.path.join(folder, manifest_name(script))
    if not os.path.exists(path):
        return None
    out = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            digest, _, address = line.partition("  ")
            out[address] = digest
    return out


def read_manifest(folder, script):
    hashes = read_hashes(folder, script)
    return None if hashes is None else sorted(hashes)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()[:16]


def files_under(folder):
    out = []
    for top, dirs, names in os.walk(folder):
        dirs.sort()
        for n in sorted(names):
            address = os.path.relpath(os.path.join(top, n), folder).replace(os.sep, "/")
            if not os.path.basename(address).startswith(".made-by-"):
                out.append(address)
    return sorted(out)


def write_manifest(folder, script, hashes):
    with open(os.path.join(folder, manifest_name(script)), "w", encoding="utf-8") as f:
        f.write("# Files made by scripts/%s.py, with a hash of each (see scripts/owned.py). Others here, and\n"
                "# any of these changed by hand, are the maker's own: the script never removes or overwrites them.\n"
                % script)
        for a in sorted(hashes):
            f.write("%s  %s\n" % (hashes[a], a))


class Output:
    def __init__(self, dest, script, partial=False):
        """`partial`: this run makes only some of the script's files; the others stay as they are."""
        self.dest = dest
        self.script = script
        self.partial = partial
        self.stage = None

    def __enter__(self):
        self.stage = tempfile.mkdtemp(prefix=self.script + "-")
        return self.stage

    def __exit__(self, kind, value, tb):
        try:
            if kind is None:
                self.finish()
        finally:
            shutil.rmtree(self.stage, ignore_errors=True)
        return False

    def finish(self):
        made = files_under(self.stage)
        old = read_hashes(self.dest, self.script) or {}

        def own(a):
            """Whether the file at `a` is the script's to replace: listed, and unchanged since."""
            path = os.path.join(self.dest, a)
            if not os.path.exists(path):
                return True
            if same(os.path.join(self.stage, a), path):
                return True  # already what the script makes (a first run over old output too)
            return a in old and digest(path) == old[a]
        mine = [a for a in made if own(a)]
        for a in made:
            if a not in mine:
                print("%s: %s is not what this script wrote (hand-made or edited by hand); left alone: delete it "
                      "to have it made" % (self.script, os.path.join(self.dest, a)), file=sys.stderr)
        for a in sorted(set(old) - set(made)) if not self.partial else []:
            path = os.path.join(self.dest, a)
            if os.path.isfile(path) and digest(path) == old[a]:
                os.remove(path)
                prune(os.path.dirname(path), self.dest)
        hashes = {a: h for a, h in old.items() if a not in made} if self.partial else {}
        for a in mine:
            src, dst = os.path.join(self.stage, a), os.path.join(self.dest, a)
            hashes[a] = digest(src)
            if os.path.exists(dst) and same(src, dst):
                continue
            os.makedirs(os.path.dirname(dst), exist_ok=True)
            shutil.copyfile(src, dst)
        os.makedirs(self.dest, exist_ok=True)
        write_manifest(self.dest, self.script, hashes)


def same(a, b):
    return os.path.isfile(b) and filecmp.cmp(a, b, shallow=False)


def prune(folder, stop):
    """Removes folders left empty by a stale file, up to (not including) `stop`."""
    stop = os.path.abspath(stop)
    folder = os.path.abspath(folder)
    while folder.startswith(stop + os.sep) and os.path.isdir(folder) and not os.listdir(folder):
        os.rmdir(folder)
        folder = os.path.dirname(folder)


def compare(made, dest, script, label):
    """Prints each difference between a fresh run and the committed files; the count of them."""
    fresh = read_hashes(made, script) or {}
    committed = read_hashes(dest, script)
    faults = 0
    if committed is None:
        print("%s: %s is missing: run scripts/%s.py" % (label, os.path.join(dest, manifest_name(script)), script))
        return 1
    for a in sorted(fresh):
        path = os.path.join(dest, a)
        if a not in committed and os.path.exists(path):
            continue  # the maker's own file where the script would put one: theirs, not compared
        if not os.path.exists(path):
            print("%s: %s is made by scripts/%s.py but not committed" % (label, path, script))
            faults += 1
        elif not same(os.path.join(made, a), path):
            print("%s: %s differs from what scripts/%s.py makes: edit the script, or run it to keep your edit as "
                  "your own file" % (label, path, script))
            faults += 1
    for a in sorted(set(committed) - set(fresh)):
        print("%s: %s is listed as made by scripts/%s.py, which no longer makes it: run the script "
              "(it removes the file)" % (label, os.path.join(dest, a), script))
        faults += 1
    if not faults and any(committed.get(a) != h for a, h in fresh.items() if a in committed):
        print("%s: %s is out of date: run scripts/%s.py" % (label, os.path.join(dest, manifest_name(script)), script))
        faults += 1
    return faults


if __name__ == "__main__":
    if len(sys.argv) != 6 or sys.argv[1] != "compare":
        sys.exit("usage: owned.py compare MADE DEST SCRIPT LABEL")
    sys.exit(1 if compare(*sys.argv[2:]) else 0)
