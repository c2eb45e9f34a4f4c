# Builds through CMake; installs the Debian packages the build and the tests
# need when they are missing (make run and make install only those of the
# programs).
BUILD ?= build
# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_BUILD ?= build-asan
# The fuzz targets under libFuzzer, built with clang.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS = $(patsubst fuzz/%_fuzz.cpp,%,$(wildcard fuzz/*_fuzz.cpp))
ARGS ?= /s
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)

# What building and running the programs need ...
RUN_PACKAGES = cmake g++ make pkg-config libsdl2-dev libfreetype-dev libfontconfig-dev \
  fonts-liberation2 binutils-mingw-w64-x86-64 zlib1g-dev libx11-dev \
  libxext-dev libxrandr-dev libxcomposite-dev libxdamage-dev libx11-xcb-dev libxcb-shm0-dev libxcb-randr0-dev \
  libxcb-composite0-dev libxcb-shape0-dev libxcb-xfixes0-dev \
  libxkbcommon-dev
# ... and what the tests, the sanitizer and fuzz builds and the README's
# pictures add.
TEST_PACKAGES = googletest libgtest-dev libgif-dev libxfixes-dev libxss-dev \
  xvfb xdotool x11-utils x11-xserver-utils imagemagick clang clang-format libclang-rt-14-dev \
  dpkg-dev man-db lintian appstream desktop-file-utils \
  xss-lock xautolock xsecurelock xserver-xorg-core xserver-xorg-video-dummy weston \
  libxtst-dev xscreensaver-data strace valgrind sway jq picom dbus-x11 xwayland swayidle

SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all run test deps test-deps build test-build sanitize fuzz clean install shots

all: build

# Installs those of the packages given that are missing.
define install-missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  $(SUDO) apt-get -o DPkg::Lock::Timeout=900 update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get -o DPkg::Lock::Timeout=900 install -y -qq $$missing; \
	fi
endef

deps:
	$(call install-missing,$(RUN_PACKAGES))

test-deps:
	$(call install-missing,$(RUN_PACKAGES) $(TEST_PACKAGES))

# The programs; a new build folder gets them alone (no tests), one that
# make test has set up keeps its tests.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  $$([ -f $(BUILD)/CMakeCache.txt ] || echo -DBUILD_TESTING=OFF) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The programs with the tests and their tools.
test-build: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The settings end with 1 by design, the saver with 0: any other exit code
# is a failure.
run: build
	$(BUILD)/wubrix $(ARGS) || [ $$? = 1 ]

# The unit, headless, end-to-end and packaging tests and the fuzz corpora,
# then the unit and headless tests and the corpora again with the sanitizers.
test: test-build sanitize
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -LE e2e

sanitize: test-deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWUBRIX_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Runs each fuzz target for FUZZ_SECONDS on its kept corpus, then merges what
# it found into fuzz/corpus/<target>/, keeping only the inputs that add
# coverage. A broken property stops here, with the input in $(FUZZ_BUILD)/crashes.
fuzz: test-deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWUBRIX_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	@set -e; for t in $(FUZZ_TARGETS); do \
	  bin=$(FUZZ_BUILD)/fuzz/fuzz_$$t; found=$(FUZZ_BUILD)/found/$$t; merged=$(FUZZ_BUILD)/merged/$$t; \
	  mkdir -p $$found $(FUZZ_BUILD)/crashes fuzz/corpus/$$t; rm -rf $$merged; mkdir -p $$merged; \
	  echo "== fuzzing $$t for $(FUZZ_SECONDS) s"; \
	  $$bin -max_total_time=$(FUZZ_SECONDS) -timeout=20 -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ_BUILD)/crashes/$$t- $$found fuzz/corpus/$$t 2>$(FUZZ_BUILD)/$$t.log \
	    || { tail -40 $(FUZZ_BUILD)/$$t.log; exit 1; }; \
	  grep -E '^stat::(number_of_executed_units|new_units_added)' $(FUZZ_BUILD)/$$t.log; \
	  $$bin -merge=1 $$merged fuzz/corpus/$$t $$found 2>>$(FUZZ_BUILD)/$$t.log; \
	  rm -rf fuzz/corpus/$$t; mv $$merged fuzz/corpus/$$t; \
	  echo "   corpus: $$(ls fuzz/corpus/$$t | wc -l) inputs"; \
	done

# Installs under $(PREFIX); DESTDIR stages the files elsewhere.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The README's pictures, drawn by the program's own code on the headless
# backend: the running saver as a GIF and the settings dialog as a PNG.
shots: test-build
	cmake --build $(BUILD) --target shots -j $(JOBS)
	$(BUILD)/tools/shots/shots docs

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
