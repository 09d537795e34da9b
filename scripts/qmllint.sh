#!/usr/bin/env bash
# Runs Qt's qmllint over the QML and JS of every App module (app/, the browser engine's AppWeb too)
# with the build's import path, and prints the warnings counted by kind and by folder.
#   scripts/qmllint.sh [--fail-on <kinds>] [--list <kinds>] [files or folders...]
# --fail-on unqualified,unresolved exits non-zero while warnings of those kinds remain; --list
# prints each warning of the kinds named ("all" for every kind). The kinds:
#   unqualified  an id or property reached without its object ("Unqualified access")
#   unresolved   a type qmllint cannot resolve ("... is used but it is not resolved", "... was not
#                found"): an import missing, or a module not declaring what its types build on
#   property-type  a C++ property whose type QML does not know (an unregistered gadget, qlonglong)
#   import       an import that fails
#   property     a property, member or signal unknown on its type
#   other        the rest
# Needs a build (scripts/build.sh) for build/qml, where the modules' qmldir and type files are.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${LUMO_BUILD_DIR:-$root/build}"
qmllint="${QMLLINT:-/usr/lib/qt6/bin/qmllint}"

fail_on=""
list=""
paths=()
while [ $# -gt 0 ]; do
    case "$1" in
        --fail-on) fail_on="$2"; shift 2 ;;
        --fail-on=*) fail_on="${1#--fail-on=}"; shift ;;
        --list) list="$2"; shift 2 ;;
        --list=*) list="${1#--list=}"; shift ;;
        -h|--help) sed -n '2,/^set /p' "$0" | grep '^#'; exit 0 ;;
        *) paths+=("$1"); shift ;;
    esac
done
[ ${#paths[@]} -gt 0 ] || paths=("$root/app")

if [ ! -f "$build/qml/App/common/qmldir" ]; then
    echo "qmllint.sh: no modules under $build/qml; build first (scripts/build.sh)" >&2
    exit 2
fi

files=()
while IFS= read -r f; do files+=("$f"); done < <(
    find "${paths[@]}" \( -name '*.qml' -o -name '*.js' \) -not -path '*/assets/*' | sort)
[ ${#files[@]} -gt 0 ] || { echo "qmllint.sh: no QML files under ${paths[*]}" >&2; exit 2; }

json="$(mktemp)"
trap 'rm -f "$json"' EXIT
# qmllint's own exit status says only that some warning was found; the counts below decide.
(cd "$root" && "$qmllint" -I "$build/qml" --json "$json" "${files[@]}" >/dev/null 2>&1) || true

python3 - "$json" "$root" "$fail_on" "$list" <<'EOF'
import collections, json, os, re, sys

path, root, fail_on, listed = sys.argv[1:5]
fail_on = {k for k in fail_on.split(',') if k}
listed = {k for k in listed.split(',') if k}
KINDS = ['unqualified', 'unresolved', 'property-type', 'import', 'property', 'other']
unknown = (fail_on | listed) - set(KINDS) - {'all'}
if unknown:
    sys.exit('qmllint.sh: unknown kind(s): %s (kinds: %s)' % (', '.join(sorted(unknown)), ', '.join(KINDS)))


def kind(message):
    if message.startswith('Unqualified access'):
        return 'unqualified'
    if re.search(r'is used but it is not resolved|was not found\. Did you add all import paths|'
                 r'^Type \S+ (is not found|was not found)|could not be resolved', message):
        return 'unresolved'
    if re.search(r'^Type .* of property .* not found|^No type found for property', message):
        return 'property-type'
    if re.search(r'^Failed to import|is not installed|^Import .* not found|^Could not import', message):
        return 'import'
    if re.search(r'not found on type|^Property .* (not found|does not exist)|^Member .* not found|'
                 r'unknown grouped property|^Could not find property|is not a member|'
                 r'^Binding assigned to .* but no property|^no matching signal found', message):
        return 'property'
    return 'other'


def folder(filename):
    rel = os.path.relpath(os.path.abspath(os.path.join(root, filename)), root)
    parts = rel.split(os.sep)
    depth = 3 if parts[:2] in (['app', 'feature'], ['app', 'common']) else 2
    return '/'.join(parts[:min(depth, len(parts) - 1)])


data = json.load(open(path))
by_kind = collections.Counter()
by_folder = collections.defaultdict(collections.Counter)
shown = []
for f in data.get('files', []):
    for w in f.get('warnings', []):
        if w.get('type') == 'info':
            continue
        k = kind(w.get('message', ''))
        by_kind[k] += 1
        by_folder[folder(f['filename'])][k] += 1
        if 'all' in listed or k in listed:
            rel = os.path.relpath(os.path.abspath(os.path.join(root, f['filename'])), root)
            shown.append('%s:%s:%s: [%s] %s' % (rel, w.get('line', 0), w.get('column', 0), k,
                                               w.get('message', '').splitlines()[0]))

for line in shown:
    print(line)
print('qmllint: %d warnings in %d files' % (sum(by_kind.values()), len(data.get('files', []))))
for k in KINDS:
    print('  %-14s %5d' % (k, by_kind[k]))
print('by folder (%s):' % ' '.join(KINDS))
for name in sorted(by_folder):
    c = by_folder[name]
    print('  %-36s %s' % (name, ' '.join('%5d' % c[k] for k in KINDS)))
left = {k: by_kind[k] for k in fail_on if by_kind[k]}
if left:
    print('qmllint: %s warnings remain' % ', '.join('%d %s' % (n, k) for k, n in sorted(left.items())))
    sys.exit(1)
EOF
