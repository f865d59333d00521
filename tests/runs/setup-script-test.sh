#!/bin/sh
# Runs build.sh with stand-ins for id, sudo, apt-get and make on a PATH that
# has no real make, and checks what it ran:
#   no make, not root, sudo   -> sudo apt-get update, sudo apt-get install make, make ARGS
#   no make, root             -> apt-get without sudo, then make
#   no make, no root, no sudo -> one line, status 1, make not run
#   make present              -> make ARGS only
# Usage: setup-script-test.sh SOURCE_DIR WORK_DIR
set -u
source_dir=$1 work=$2
fail() { echo "setup-script-test: $*" >&2; exit 1; }

tools="dirname sh cat cp chmod"
run_case() { # name uid with_sudo with_make expected_status expected_log
  name=$1 uid=$2 with_sudo=$3 with_make=$4 expected_status=$5 expected_log=$6
  dir=$work/$name
  rm -rf "$dir" && mkdir -p "$dir/bin" "$dir/tree"
  cp "$source_dir/build.sh" "$dir/tree/build.sh"
  for t in $tools; do ln -s "$(command -v "$t")" "$dir/bin/$t"; done
  log=$dir/log
  : > "$log"
  printf '#!/bin/sh\necho %s\n' "$uid" > "$dir/bin/id"
  printf '#!/bin/sh\necho "make $*" >> %s\n' "$log" > "$dir/make.stub"
  # apt-get installing make puts the stand-in make on the PATH.
  printf '#!/bin/sh\necho "apt-get $*" >> %s\ncase "$*" in *install*make*) cp %s %s; chmod +x %s;; esac\n' \
    "$log" "$dir/make.stub" "$dir/bin/make" "$dir/bin/make" > "$dir/bin/apt-get"
  [ "$with_sudo" = yes ] && printf '#!/bin/sh\necho "sudo $1" >> %s\nexec "$@"\n' "$log" > "$dir/bin/sudo"
  [ "$with_make" = yes ] && cp "$dir/make.stub" "$dir/bin/make"
  chmod +x "$dir/bin/"*
  PATH=$dir/bin "$dir/bin/sh" "$dir/tree/build.sh" test ARGS=x > "$dir/out" 2> "$dir/err"
  status=$?
  [ "$status" -eq "$expected_status" ] || fail "$name: status $status, expected $expected_status: $(cat "$dir/err")"
  printf '%b' "$expected_log" > "$dir/expected"
  cmp -s "$log" "$dir/expected" || fail "$name: ran
$(cat "$log")
expected
$(cat "$dir/expected")"
  if [ "$expected_status" -ne 0 ]; then
    [ "$(wc -l < "$dir/err")" -eq 1 ] || fail "$name: expected one line on standard error: $(cat "$dir/err")"
  fi
}

install="apt-get install -y -q --no-install-recommends make"
run_case sudo 1000 yes no 0 "sudo apt-get\napt-get update -q\nsudo apt-get\n$install\nmake test ARGS=x\n"
run_case root 0 no no 0 "apt-get update -q\n$install\nmake test ARGS=x\n"
run_case no-root 1000 no no 1 ""
run_case has-make 1000 yes yes 0 "make test ARGS=x\n"
exit 0
