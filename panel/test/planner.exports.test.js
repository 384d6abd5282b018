// The planner's public names and vocabulary.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as planner from '../src/planner.js';

test('exported names', () => {
  assert.deepEqual(Object.keys(planner).sort(), [
    'DAY', 'DEFAULT_DAILY_HOUR', 'DEFAULT_LEADS', 'DEFAULT_QUIET', 'HOUR', 'LANGS', 'LEADS', 'MINUTE',
    'SERVERS', 'SLOT_TYPES', 'TYPES', 'abyssOpens', 'alertsHref', 'clockIn', 'contentDay', 'copyFor', 'dateIn',
    'defaultPrefs', 'dueBetween', 'eventsBetween', 'fill', 'fromLanguages', 'inQuietHours', 'leadText',
    'noteFor', 'sanitizePrefs', 'slotMinute', 'slotNotes', 'slotsBetween', 'wantedBetween',
  ]);
});

test('vocabulary', () => {
  assert.deepEqual([planner.MINUTE, planner.HOUR, planner.DAY], [60_000, 3_600_000, 86_400_000]);
  assert.deepEqual(planner.TYPES, [
    'boss', 'abyss', 'ward', 'swap', 'daily', 'weekly', 'maint', 'update', 'deadline', 'ending', 'mission', 'digest',
  ]);
  assert.deepEqual(planner.SLOT_TYPES, ['ending', 'mission', 'digest']);
  assert.deepEqual(planner.SERVERS, ['tw', 'jp', 'kr']);
  assert.deepEqual(planner.LANGS, ['zh-TW', 'ja', 'ko', 'en']);
  assert.deepEqual(planner.DEFAULT_QUIET, [0, 8]);
  assert.equal(planner.DEFAULT_DAILY_HOUR, 20);
  assert.deepEqual(planner.LEADS, {
    boss: [0, 5, 10, 15, 30],
    abyss: [0, 5, 10, 15, 30, 60],
    ward: [0, 3, 5, 10],
    swap: [0, 3, 5],
    daily: [0, 30, 60],
    weekly: [60, 180, 720],
    maint: [0, 30, 60],
    update: [0],
    deadline: [60, 180, 1440],
    ending: [0],
    mission: [0],
    digest: [0],
  });
  assert.deepEqual(planner.DEFAULT_LEADS, {
    boss: 10, abyss: 15, ward: 5, swap: 3, daily: 60, weekly: 180,
    maint: 30, update: 0, deadline: 60, ending: 0, mission: 0, digest: 0,
  });
  assert.deepEqual(Object.keys(planner.LEADS), planner.TYPES);
  assert.deepEqual(Object.keys(planner.DEFAULT_LEADS), planner.TYPES);
});

test('the shared tables cannot be changed by a caller', () => {
  assert.throws(() => { 'use strict'; planner.LEADS.boss.push(1); });
  assert.throws(() => { planner.DEFAULT_LEADS.boss = 0; });
  assert.throws(() => { planner.DEFAULT_QUIET[0] = 3; });
});
